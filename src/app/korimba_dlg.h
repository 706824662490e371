#pragma once

#include "app/main_window_state.h"
#include "platform/dialog.h"

// The main window, dialog 102: its template, the enabling, visibility and layout rules, and
// the commands of its controls.

namespace korimba {

DialogTemplate korimbaDialogTemplate();

class CKorimbaDlg : public Dialog {
  public:
    CKorimbaDlg(Platform& platform, SettingsStore& settings, GeoidGrids& geoid,
                GridShifter* gridShifter);

    void onInit() override;
    void onCommand(int id, ControlEvent event) override;
    bool onKey(DialogKey key) override;
    void onClose() override;

    MainWindowState& state() { return state_; }
    const MainWindowState& state() const { return state_; }

    // Reads every field of the panel with its checks (false after a failed check was shown);
    // shows the panel.
    bool readPanel();
    void showPanel();

    // The rules of the window's controls.
    void enableInputFields(CoordType type);
    void enableOutputFields(bool on);
    void applyInputDatumRules();
    void applyOutputDatumRules();
    void updateHeightRows();
    void applyLayout();
    void applyPointAndPolylineButtons();

    // Commands.
    void convert();
    void recompute(CoordType source);

  private:
    void applyZoneRule();
    void setTopoMapEnabled(bool considerType);
    void applyIsgAndEpochRules();
    void inputTypeChanged();
    void outputTypeChanged();
    void eastingOrNorthingEdited(int id);
    void copy();
    void paste();
    void swap();
    void toggleLayout();
    void toggleKeepOnTop();
    void askToClose();

    MainWindowServices services();

    SettingsStore& settings_;
    GeoidGrids& geoid_;
    GridShifter* gridShifter_;
    MainWindowState state_;
};

}  // namespace korimba
