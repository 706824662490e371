/*
 * Builds dialogs from in-memory templates, drives the real Qt widgets with simulated keys, clicks
 * and timers, and compares what the widgets show with what the dialog reports. smallTemplate
 * supplies the common controls, RecordingDialog logs the commands that come back, and child finds
 * the widget behind a control id so that a test can act as the user would. Modal tests queue their
 * actions on a zero timer before the blocking call, since the statements after it wait until the
 * dialog or box closes. Helpers for filters, numbers and accessible names are also checked
 * directly, without a widget.
 */
#include "platform/qt/qt_platform.h"
#include "support/qt_application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/dialog.h"

namespace korimba {
namespace {

// Runs during static initialization, so the environment is registered before the tests start.
// googletest takes ownership of the object; it must not be deleted here.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new testing::QtApplication);

struct Event {
    int id;
    ControlEvent event;
};

class RecordingDialog : public Dialog {
  public:
    RecordingDialog(Platform& p, DialogTemplate t) : Dialog(p, std::move(t)) {}
    void onCommand(int id, ControlEvent event) override {
        // Recorded before the base class acts, so a command that ends the dialog is still in the
        // list.
        events.push_back({id, event});
        Dialog::onCommand(id, event);
    }
    std::vector<Event> events;
};

// Rectangles are in dialog units, not pixels, so the pixel size of the result depends on the font
// size passed in. Tests refer to these controls by id (10 to 13 and IDOK); a test that adds its
// own must pick unused ids, as child returns the first match.
DialogTemplate smallTemplate(int points) {
    DialogTemplate t;
    t.id = 900;
    t.caption = "Test";
    t.width = 200;
    t.height = 100;
    t.fontPoints = points;
    auto add = [&t](int id, ControlKind kind, const std::string& text, Rect r) {
        ControlTemplate c;
        c.id = id;
        c.kind = kind;
        c.text = text;
        c.rect = r;
        c.tooltip = id == 11 ? "An edit" : "";
        t.controls.push_back(c);
    };
    add(10, ControlKind::Label, "Label", {10, 20, 40, 8});
    add(11, ControlKind::Edit, "", {50, 20, 60, 12});
    add(12, ControlKind::DropDownList, "", {50, 40, 60, 12});
    // back() is the drop-down list only while this line directly follows its add call.
    t.controls.back().items = {"one", "two"};
    add(13, ControlKind::CheckBox, "Check", {10, 60, 60, 10});
    add(IDOK, ControlKind::DefaultButton, "OK", {140, 80, 50, 14});
    return t;
}

// Relies on the view giving a widget its control id, in decimal, as object name: id 11 is looked
// up as "11". The search goes through the application's top-level widgets rather than the given
// view, so two live dialogs sharing an id would be ambiguous. Returns null before the widgets
// exist, or when the id belongs to a widget of another type.
template <typename W>
W* child(const DialogView& view, int id) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* w = top->findChild<W*>(QString::number(id))) {
            (void)view;
            return w;
        }
    }
    return nullptr;
}

// Horizontal units are a quarter of the average character width of the dialog font, vertical
// units an eighth of its height.
TEST(QtPlatform, TemplateGeometryFollowsTheDialogFont) {
    QtPlatform platform;
    // Two font sizes show that the layout scales with the font; a fixed pixel factor could match
    // at most one of them.
    for (int points : {8, 16}) {
        RecordingDialog dialog(platform, smallTemplate(points));
        dialog.create();
        QFont font = QApplication::font();
        font.setPointSize(points);
        const QFontMetrics m(font);
        // The average is taken over the 52 upper and lower case letters. If they measure 364
        // pixels together, the average is 7 and unitX is 1.75, so the edit's x of 50 units is
        // expected near 87.5 pixels.
        const double unitX =
            m.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0 /
            4.0;
        const double unitY = m.height() / 8.0;
        auto* edit = child<QLineEdit>(dialog.view(), 11);
        ASSERT_NE(edit, nullptr);
        const QRect g = edit->geometry();
        // Horizontal checks allow five percent plus a pixel, as the average width may be rounded
        // differently in the layout: around 87.5 the margin is 5.375. Vertical checks allow one
        // pixel for rounding.
        EXPECT_NEAR(g.x(), 50 * unitX, 50 * unitX * 0.05 + 1);
        EXPECT_NEAR(g.y(), 20 * unitY, 1.0);
        EXPECT_NEAR(g.width(), 60 * unitX, 60 * unitX * 0.05 + 1);
        EXPECT_NEAR(g.height(), 12 * unitY, 1.0);
        // The view reports control rectangles in pixels, matching the widget's own geometry, not
        // in template units.
        const Rect r = dialog.view().controlRect(11);
        EXPECT_EQ(r.x, g.x());
        EXPECT_EQ(r.width, g.width());
        EXPECT_EQ(edit->toolTip(), "An edit");
        EXPECT_NEAR(dialog.view().clientRect().width, 200 * unitX, 200 * unitX * 0.05 + 1);
    }
}

// Templates know their icons by the numbers of the dialog resources; each number the program's
// templates use draws, and a number that names no drawing leaves a button its text.
TEST(QtPlatform, IconNumbersDrawTheirPictures) {
    for (const char* number : {"128", "131", "136", "142", "143", "144", "145", "148", "149", "157",
                               "158", "161", "177"}) {
        const std::string resource = iconResource(number);
        ASSERT_FALSE(resource.empty()) << number;
        // A wrong path still makes a QIcon without an error, so only a rendered pixmap proves that
        // the picture exists and can be drawn.
        EXPECT_FALSE(QIcon(QString::fromStdString(resource)).pixmap(32, 32).isNull()) << resource;
    }
    EXPECT_EQ(iconResource("143"), ":/icons/globe.svg");
    EXPECT_EQ(iconResource("999"), "");
    EXPECT_EQ(iconResource(""), "");

    DialogTemplate t = smallTemplate(8);
    ControlTemplate drawn = makeControl(20, ControlKind::PushButton, "GE", {10, 80, 20, 14});
    drawn.icon = "143";
    ControlTemplate unknown = makeControl(21, ControlKind::PushButton, "SV", {40, 80, 20, 14});
    unknown.icon = "999";
    t.controls.push_back(drawn);
    t.controls.push_back(unknown);
    QtPlatform platform;
    RecordingDialog dialog(platform, t);
    dialog.create();
    auto* globe = child<QPushButton>(dialog.view(), 20);
    auto* text = child<QPushButton>(dialog.view(), 21);
    ASSERT_NE(globe, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(globe->icon().isNull());
    // A drawn icon replaces the caption, so the button's text is empty; the button with the
    // unknown number keeps "SV".
    EXPECT_EQ(globe->text(), "");
    EXPECT_TRUE(text->icon().isNull());
    EXPECT_EQ(text->text(), "SV");
}

TEST(QtPlatform, UserEditsNotifyAndProgramEditsDoNot) {
    QtPlatform platform;
    RecordingDialog dialog(platform, smallTemplate(8));
    dialog.showModeless();
    dialog.setText(11, "program");
    dialog.setSelection(12, 1);
    dialog.setChecked(13, true);
    // The three setters above change the widgets, yet none may come back as a command, or a dialog
    // filling in its own fields would react as if the user had typed.
    EXPECT_TRUE(dialog.events.empty());
    EXPECT_EQ(dialog.text(12), "two");
    EXPECT_TRUE(dialog.checked(13));

    auto* edit = child<QLineEdit>(dialog.view(), 11);
    // Selecting the old text makes the first key replace "program". Two keys then give two
    // TextChanged events, and the text ends as "12".
    edit->selectAll();
    QTest::keyClicks(edit, "12");
    ASSERT_EQ(dialog.events.size(), 2u);
    EXPECT_EQ(dialog.events[0].id, 11);
    EXPECT_EQ(dialog.events[0].event, ControlEvent::TextChanged);
    EXPECT_EQ(dialog.text(11), "12");
    // A paste, or an assistive tool setting the text, is the user's change as well.
    dialog.events.clear();
    edit->setText("34");
    ASSERT_EQ(dialog.events.size(), 1u);
    EXPECT_EQ(dialog.events[0].event, ControlEvent::TextChanged);

    dialog.events.clear();
    QTest::mouseClick(child<QCheckBox>(dialog.view(), 13), Qt::LeftButton);
    ASSERT_EQ(dialog.events.size(), 1u);
    EXPECT_EQ(dialog.events[0].event, ControlEvent::Clicked);
    // The program ticked the box earlier, so this click clears it, and the toggle below sets it
    // again.
    EXPECT_FALSE(dialog.checked(13));
    // An assistive tool's "Toggle" changes the tick without a click: it runs the command too.
    dialog.events.clear();
    child<QCheckBox>(dialog.view(), 13)->toggle();
    ASSERT_EQ(dialog.events.size(), 1u);
    EXPECT_EQ(dialog.events[0].event, ControlEvent::Clicked);
    EXPECT_TRUE(dialog.checked(13));

    dialog.events.clear();
    auto* combo = child<QComboBox>(dialog.view(), 12);
    // The program had selected index 1, so Up moves to index 0 and is a real change; from index 0
    // it would have nowhere to go and no event would follow.
    QTest::keyClick(combo, Qt::Key_Up);  // a user's choice by keyboard
    ASSERT_EQ(dialog.events.size(), 1u);
    EXPECT_EQ(dialog.events[0].event, ControlEvent::SelectionChanged);
    EXPECT_EQ(dialog.selection(12), 0);

    dialog.enable(11, false);
    EXPECT_FALSE(edit->isEnabled());
    dialog.show(11, false);
    EXPECT_FALSE(dialog.isVisible(11));
    dialog.hideModeless();
}

TEST(QtPlatform, EnterEndsAModalDialogThroughTheDialog) {
    QtPlatform platform;
    RecordingDialog dialog(platform, smallTemplate(8));
    dialog.create();
    // doModal blocks, so the key press is queued first and delivered by the modal loop once it
    // runs.
    QTimer::singleShot(
        0, [&dialog] { QTest::keyClick(child<QLineEdit>(dialog.view(), 11), Qt::Key_Return); });
    EXPECT_EQ(dialog.doModal(), IDOK);
}

// Enter on a push button that has the focus presses that button, as in every desktop dialog;
// Enter elsewhere is the dialog's own (its default command).
TEST(QtPlatform, EnterPressesTheFocusedButton) {
    QtPlatform platform;
    DialogTemplate t = smallTemplate(8);
    t.controls.push_back(makeControl(14, ControlKind::PushButton, "Other", {80, 80, 50, 14}));
    RecordingDialog dialog(platform, t);
    dialog.create();
    // Starts false so that the test also fails if the timer's lambda never reaches the check
    // between the two key presses.
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        auto* other = child<QPushButton>(dialog.view(), 14);
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Return);
        // Read after Enter on the button and before Enter on the edit: the first must only press
        // button 14, the second ends the dialog with IDOK.
        stillOpen = child<QLineEdit>(dialog.view(), 11)->window()->isVisible();
        auto* edit = child<QLineEdit>(dialog.view(), 11);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.doModal(), IDOK);
    EXPECT_TRUE(stillOpen);
    ASSERT_FALSE(dialog.events.empty());
    EXPECT_EQ(dialog.events.front().id, 14);
    EXPECT_EQ(dialog.events.front().event, ControlEvent::Clicked);
}

TEST(QtPlatform, MessageBoxAnswers) {
    QtPlatform platform;
    for (auto [button, expected] :
         {std::pair{QMessageBox::No, IDNO}, std::pair{QMessageBox::Yes, IDYES}}) {
        // The init-capture copies the value, since a structured binding cannot be captured by name
        // before C++20.
        QTimer::singleShot(0, [button = button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), "Are you sure?");
            box->button(button)->click();
        });
        EXPECT_EQ(platform.messageBox("Are you sure?", "Close", MessageButtons::YesNo,
                                      MessageIcon::Question),
                  expected);
    }
}

TEST(QtPlatform, ClipboardRoundTripsAndFiltersConvert) {
    QtPlatform platform;
    platform.setClipboardText("-33 52 4.123, 151 12 30.5");
    EXPECT_EQ(platform.clipboardText(), std::optional<std::string>("-33 52 4.123, 151 12 30.5"));
    // The input is pairs of name and pattern separated by bars and closed by a double bar. The
    // pattern in the name is not repeated, *.* becomes *, and semicolons within a pattern become
    // spaces, because Qt separates whole filters with two semicolons.
    EXPECT_EQ(qtFilterString("All files (*.*)|*.*|CSV files (*.csv)|*.csv||"),
              "All files (*);;CSV files (*.csv)");
    EXPECT_EQ(qtFilterString("Text files (*.txt;*.csv)|*.txt;*.csv||"), "Text files (*.txt *.csv)");
    const LocalDate today = platform.today();
    EXPECT_GE(today.year, 2024);
    // The day of the year counts from zero, so 31 December is 364, or 365 in a leap year.
    EXPECT_GE(today.dayOfYear, 0);
    EXPECT_LE(today.dayOfYear, 365);
    EXPECT_EQ(platform.temporaryFolder().back(), '/');
}

TEST(DialogHelpers, NumbersAndMessagesIgnoreTheLocale) {
    EXPECT_EQ(formatG15(-33.4207385), "-33.4207385");
    EXPECT_EQ(formatG15(300000.0), "300000");
    // The sum is 0.30000000000000004 as a double; fifteen significant digits round that tail away.
    EXPECT_EQ(formatG15(0.1 + 0.2), "0.3");
    EXPECT_EQ(formatG15(1e20), "1e+20");
    EXPECT_EQ(numberRangeMessage(-90, 90), "Enter a number between -90 and 90.");
    EXPECT_EQ(numberRangeMessage(0, 60.5), "Enter a number between 0 and 60.5.");
    EXPECT_EQ(integerRangeMessage(1, 60), "Enter an integer between 1 and 60.");
    double d = 0;
    int i = 0;
    EXPECT_TRUE(parseDecimal(" 12.5 ", d));
    EXPECT_EQ(d, 12.5);
    // A decimal comma is refused rather than read as 12, and 1e999 is refused because it overflows
    // a double.
    EXPECT_FALSE(parseDecimal("12,5", d));
    EXPECT_FALSE(parseDecimal("", d));
    EXPECT_FALSE(parseDecimal("1e999", d));
    EXPECT_TRUE(parseInteger("+7", i));
    EXPECT_EQ(i, 7);
    EXPECT_FALSE(parseInteger("7.0", i));
}

// A dialog whose check box 13 makes it top-most, as "Keep on top" does.
class TopMostDialog : public RecordingDialog {
  public:
    using RecordingDialog::RecordingDialog;
    // The base class runs first, so the event is recorded before the window changes. The tick has
    // already changed when the command arrives, so checked(13) gives the new state.
    void onCommand(int id, ControlEvent event) override {
        RecordingDialog::onCommand(id, event);
        if (id == 13)
            view().setTopMost(checked(13));
    }
};

TEST(QtPlatform, TopMostChangesInPlaceWhileModal) {
    QtPlatform platform;
    TopMostDialog dialog(platform, smallTemplate(8));
    std::vector<std::pair<bool, bool>> seen;  // (visible, top-most) after each toggle
    QTimer::singleShot(0, [&] {
        auto* box = child<QCheckBox>(dialog.view(), 13);
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(box, Qt::LeftButton);
            // Lets pending window events run before sampling, so a window that was hidden or
            // closed by the change would be seen as such.
            QApplication::processEvents();
            seen.emplace_back(dialog.view().shown(), dialog.view().topMost());
        }
        // Ending the dialog from a second timer needs the modal loop to be still running after
        // both toggles. Had a toggle ended the loop, doModal would not return 42.
        QTimer::singleShot(0, [&] { dialog.endDialog(42); });
    });
    EXPECT_EQ(dialog.doModal(), 42);  // the modal loop ran on until the dialog itself ended it
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(true, true));
    EXPECT_EQ(seen[1], std::make_pair(true, false));
}

TEST(QtPlatform, AccessibleNamesFollowLabelsGroupsAndTooltips) {
    DialogTemplate t;
    t.id = 901;
    // Returns the control's index, not its id, because accessibleName and mnemonicTarget take
    // positions and the labels share IDC_STATIC.
    auto add = [&t](int id, ControlKind kind, const std::string& text, Rect r) {
        ControlTemplate c;
        c.id = id;
        c.kind = kind;
        c.text = text;
        c.rect = r;
        t.controls.push_back(c);
        return t.controls.size() - 1;
    };
    add(20, ControlKind::GroupBox, "Test Point 1", {0, 0, 100, 40});
    add(IDC_STATIC, ControlKind::Label, "ANG &Latitude:", {5, 12, 40, 8});
    const auto first = add(21, ControlKind::Edit, "", {50, 10, 40, 12});
    add(22, ControlKind::GroupBox, "Test Point 2", {0, 50, 100, 40});
    add(IDC_STATIC, ControlKind::Label, "ANG &Latitude:", {5, 62, 40, 8});
    const auto second = add(23, ControlKind::Edit, "", {50, 60, 40, 12});
    add(IDC_STATIC, ControlKind::Label, "Days since Jan 1", {110, 12, 50, 8});
    const auto days = add(24, ControlKind::Edit, "", {165, 10, 30, 12});
    const auto icon = add(25, ControlKind::PushButton, "SV", {110, 30, 20, 14});
    t.controls[icon].icon = "145";
    t.controls[icon].tooltip = "Save the polyline as a KML file";
    const auto plain = add(26, ControlKind::PushButton, "&Convert file", {135, 30, 40, 14});
    const auto unlabelled = add(27, ControlKind::ReadOnlyEdit, "", {110, 70, 30, 12});
    const auto named = add(28, ControlKind::ReadOnlyEdit, "", {150, 70, 30, 12});
    t.controls[named].accessibleName = "Polyline points";

    // Both edits have the same label, so the caption of the group box around them tells them
    // apart. The ampersand and the final colon are dropped. The days edit starts at x 165, outside
    // the groups that end at 100, so its name has no prefix.
    EXPECT_EQ(accessibleName(t, first), "Test Point 1 ANG Latitude");
    EXPECT_EQ(accessibleName(t, second), "Test Point 2 ANG Latitude");
    EXPECT_EQ(accessibleName(t, days), "Days since Jan 1");
    // An icon button is named by its tooltip, as its "SV" caption is not shown; the plain button
    // below uses its caption.
    EXPECT_EQ(accessibleName(t, icon), "Save the polyline as a KML file");
    EXPECT_EQ(accessibleName(t, plain), "Convert file");
    // No label precedes this field directly, so the name stays empty instead of borrowing a
    // distant one; the next field shows that an explicit name is used.
    EXPECT_EQ(accessibleName(t, unlabelled), "");
    EXPECT_EQ(accessibleName(t, named), "Polyline points");
    // Index 1 is the first latitude label, and its mnemonic leads to the edit right after it, at
    // index 2.
    EXPECT_EQ(mnemonicTarget(t, 1), first);

    // The Qt view hands the names to the accessibility tree, and the label's "&L" key focuses
    // the edit after it.
    t.width = 200;
    t.height = 100;
    QtPlatform platform;
    RecordingDialog dialog(platform, t);
    dialog.showModeless();
    auto* edit = child<QLineEdit>(dialog.view(), 21);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->accessibleName().toStdString(), "Test Point 1 ANG Latitude");
    EXPECT_EQ(child<QPushButton>(dialog.view(), 25)->accessibleName().toStdString(),
              "Save the polyline as a KML file");
    // Qt matches shortcuts against the active window, so the window is made active before Alt+L is
    // sent.
    QApplication::setActiveWindow(edit->window());
    QTest::keyClick(edit->window(), Qt::Key_L, Qt::AltModifier);
    // Both latitude labels claim Alt+L, so focus on either of their edits is accepted.
    EXPECT_TRUE(edit->hasFocus() || child<QLineEdit>(dialog.view(), 23)->hasFocus());
    dialog.hideModeless();
}

}  // namespace
}  // namespace korimba
