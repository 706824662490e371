#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "fileconv/dialog/convert_file_dlg.h"
#include "fileconv/dialog/kml_writer.h"
#include "platform/qt/qt_platform.h"
#include "support/qt_application.h"

namespace korimba {
namespace {

const auto* const kQt = ::testing::AddGlobalTestEnvironment(new testing::QtApplication);

QProgressDialog* shownProgress() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<QProgressDialog*>(w); p != nullptr && p->isVisible()) {
            return p;
        }
    }
    return nullptr;
}

// No window for a short task; after half a second the window with the text, the bar and a
// Cancel that the next update reports.
TEST(QtProgress, AppearsAfterHalfASecondAndTellsCancel) {
    QtPlatform platform;
    {
        std::unique_ptr<ProgressView> progress = platform.beginProgress("Convert File");
        EXPECT_TRUE(progress->update(10, 100, "first"));
        EXPECT_EQ(shownProgress(), nullptr);
        QTest::qWait(600);
        EXPECT_TRUE(progress->update(50, 100, "0.1 MB of 0.2 MB"));
        QProgressDialog* window = shownProgress();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), "Convert File");
        EXPECT_EQ(window->labelText(), "0.1 MB of 0.2 MB");
        EXPECT_EQ(window->value(), window->maximum() / 2);
        EXPECT_TRUE(window->isModal());
        QPushButton* cancel = window->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), "Cancel");
        cancel->click();
        EXPECT_FALSE(progress->update(60, 100, "0.1 MB of 0.2 MB"));
    }
    EXPECT_EQ(shownProgress(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The template as the Qt platform builds it: the lists named by the current coordinate labels,
// a read-only preview that takes the focus, spin boxes for the two counts.
TEST(QtConvertFileDialog, ControlsAndNames) {
    QtPlatform platform;
    ConvertFileContext context;
    context.conversion.inputType = CoordType::DegMinSec;
    context.description = "GDA94 Lat/Lon --> GDA94 East/North (Zone 56)";
    CConvertFileDlg dialog(platform, context);
    dialog.create();
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "dialog133") {
            window = w;
        }
    }
    ASSERT_NE(window, nullptr);
    auto byId = [window](int id) { return window->findChild<QWidget*>(QString::number(id)); };
    EXPECT_EQ(byId(convert_file::kFirstField)->accessibleName(), "Latitude field");
    EXPECT_EQ(byId(convert_file::kSecondField)->accessibleName(), "Longitude field");
    auto* preview = qobject_cast<QPlainTextEdit*>(byId(convert_file::kPreview));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isReadOnly());
    EXPECT_TRUE(preview->isEnabled());
    EXPECT_EQ(preview->accessibleName(), "Preview");
    auto* headerLines = qobject_cast<QSpinBox*>(byId(convert_file::kHeaderLines));
    auto* decimalPlaces = qobject_cast<QSpinBox*>(byId(convert_file::kDecimalPlaces));
    ASSERT_NE(headerLines, nullptr);
    ASSERT_NE(decimalPlaces, nullptr);
    EXPECT_EQ(headerLines->minimum(), 0);
    EXPECT_EQ(headerLines->maximum(), 1000);
    EXPECT_EQ(decimalPlaces->minimum(), 0);
    EXPECT_EQ(decimalPlaces->maximum(), 15);
    auto* choose = qobject_cast<QPushButton*>(byId(convert_file::kChooseInput));
    ASSERT_NE(choose, nullptr);
    EXPECT_FALSE(choose->icon().isNull());
    EXPECT_EQ(dialog.text(convert_file::kDecimalPlaces), "0");
    EXPECT_EQ(dialog.text(convert_file::kConversion), context.description);
    EXPECT_FALSE(byId(IDOK)->isEnabled());
}

// What the user does in the save dialog: the filter picked from the list with the keyboard
// (none: the one it opens on) and the name typed (a null text: the name suggested kept).
struct SaveDialogSeen {
    QString openedOn;
    QStringList filters;
};

std::optional<std::string> saveThroughTheQtDialog(const FileDialogRequest& request,
                                                  std::optional<int> pick, const QString& typed,
                                                  SaveDialogSeen& seen) {
    QTimer::singleShot(0, [&] {
        QFileDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QFileDialog*>(w); d != nullptr && d->isVisible()) {
                dialog = d;
            }
        }
        ASSERT_NE(dialog, nullptr);
        seen.openedOn = dialog->selectedNameFilter();
        seen.filters = dialog->nameFilters();
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(types, nullptr);
        ASSERT_NE(name, nullptr);
        if (pick) {
            types->setFocus();
            QTest::keyClick(types, Qt::Key_Home);
            for (int i = 0; i < *pick; ++i) {
                QTest::keyClick(types, Qt::Key_Down);
            }
        }
        if (!typed.isNull()) {
            name->setText(typed);
        }
        QTest::keyClick(name, Qt::Key_Return);
    });
    QtPlatform platform;
    return platform.saveFileName(request);
}

// The Convert File dialog's save request through Qt's own (non-native) file dialog: it opens on
// the CSV filter, lists each filter's pattern once, and gives a bare name the extension of the
// filter chosen, so that choosing KML writes a KML document.
TEST(QtFileDialog, ABareNameTakesTheChosenFiltersExtension) {
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FileDialogRequest request;
    request.filter = kOutputFileFilter;
    request.defaultExtension = "txt";  // the input's extension
    request.suggestedName = QDir(dir.path()).filePath("pts_out").toStdString();
    request.selectedFilter = 1;
    const std::string folder = dir.path().toStdString() + "/";
    const struct {
        std::optional<int> pick;
        const char* typed;
        std::string chosen;
    } cases[] = {
        {5, "survey", folder + "survey.kml"},
        {std::nullopt, "survey", folder + "survey.csv"},
        {3, "survey", folder + "survey.psv"},
        {0, "survey", folder + "survey.txt"},  // all files: the default extension
        {5, "survey.dat", folder + "survey.dat"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.chosen);
        SaveDialogSeen seen;
        const std::optional<std::string> path =
            saveThroughTheQtDialog(request, k.pick, k.typed, seen);
        EXPECT_EQ(seen.openedOn, "CSV files (*.csv)");
        EXPECT_EQ(seen.filters, (QStringList{"All files (*)", "CSV files (*.csv)",
                                             "SSV files (*.ssv)", "PSV files (*.psv)",
                                             "Text files (*.txt)", "Google KML files (*.kml)"}));
        EXPECT_EQ(path, k.chosen);
    }
}

// The point's save dialog suggests "KorimbaPoint.kml": choosing GPX makes the name end in .gpx
// (Qt's own dialog changes the extension that the filter left), as the name field then shows,
// while a name typed after the choice is taken as typed.
TEST(QtFileDialog, TheSuggestedNameFollowsTheFilterChosen) {
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FileDialogRequest request;
    request.filter = kKmlOrGpxFileFilter;
    request.defaultExtension = "kml";
    request.suggestedName = QDir(dir.path()).filePath("KorimbaPoint.kml").toStdString();
    const std::string folder = dir.path().toStdString() + "/";
    const struct {
        std::optional<int> pick;
        QString typed;
        std::string chosen;
    } cases[] = {
        {1, QString(), folder + "KorimbaPoint.gpx"},
        {std::nullopt, QString(), folder + "KorimbaPoint.kml"},
        {1, "camp.kml", folder + "camp.kml"},
        {1, "camp", folder + "camp.gpx"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.chosen);
        SaveDialogSeen seen;
        EXPECT_EQ(saveThroughTheQtDialog(request, k.pick, k.typed, seen), k.chosen);
        EXPECT_EQ(seen.openedOn, "Google Earth KML files (*.kml)");
    }
}

}  // namespace
}  // namespace korimba
