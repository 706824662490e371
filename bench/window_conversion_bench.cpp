// One conversion in the window: the time from the press of the Compute button to the output on
// the X server, in Korimba's main window as the program builds it (the Qt platform, the user's
// settings store in a folder of its own, the grid session) and in a plain Qt dialog whose button
// fills 36 line edits with new numbers, press by press in turn. Before each press the input
// easting is changed, so that every conversion has new output and new settings to keep.
//
// "Painted" is the end of the window's paint pass (the repaint manager's update request) in which
// the output easting was drawn, followed by a round trip to the X server. "Idle" is the moment
// the event loop has nothing more to do after the press, the settings written included.
//
//     window-conversion-bench [presses]
//
// Needs an X display and QT_QPA_PLATFORM=xcb for real painting; see window_bench.sh.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/stat.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "conversion/session.h"
#include "grids/grid_folders.h"
#include "main_window/korimba_dlg.h"
#include "main_window/main_window_ids.h"
#include "platform/dialog_template.h"
#include "platform/program_folder.h"
#include "platform/qt/qsettings_store.h"
#include "platform/qt/qt_platform.h"

namespace {

// The server has carried out every request sent so far.
void roundTrip() {
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* c = x11->connection();
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
}

// The file's inode, which each write of QSettings changes (a new file is renamed into place).
ino_t inodeOf(const std::string& path) {
    struct stat s {};
    return path.empty() || ::stat(path.c_str(), &s) != 0 ? 0 : s.st_ino;
}

// Watches a window's paint passes for the one that draws a given field.
class PaintWatch : public QObject {
  public:
    PaintWatch(QWidget* window, QWidget* field) : window_(window), field_(field) {
        window_->installEventFilter(this);
        field_->installEventFilter(this);
    }
    // From now on, the first paint pass that draws the field is timed on the clock; a file can
    // be watched for writes made by then.
    void arm(const QElapsedTimer& clock, const std::string& file) {
        armed_ = true;
        fieldPainted_ = false;
        painted_ = false;
        clock_ = &clock;
        file_ = file;
    }
    bool painted() const { return painted_; }
    double paintedMs() const { return paintedMs_; }
    ino_t fileAtPaint() const { return fileAtPaint_; }

    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == field_ && event->type() == QEvent::Paint) {
            fieldPainted_ = true;
        }
        if (armed_ && object == window_ && event->type() == QEvent::UpdateRequest) {
            static_cast<QObject*>(window_)->event(event);  // the paint pass and its flush
            if (fieldPainted_) {
                roundTrip();
                paintedMs_ = static_cast<double>(clock_->nsecsElapsed()) / 1e6;
                fileAtPaint_ = inodeOf(file_);
                painted_ = true;
                armed_ = false;
            }
            return true;
        }
        return false;
    }

  private:
    QWidget* window_;
    QWidget* field_;
    bool armed_ = false;
    bool fieldPainted_ = false;
    bool painted_ = false;
    const QElapsedTimer* clock_ = nullptr;
    std::string file_;
    double paintedMs_ = 0;
    ino_t fileAtPaint_ = 0;
};

// Lets the event loop run until it has nothing left to do (the X server's answers included).
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents();
        roundTrip();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Times {
    std::vector<double> painted;
    std::vector<double> idle;
    // The settings file, when there is one: how often it was written before the output was
    // painted (the user waited for the disk), and after it, by the time the loop was idle.
    std::string settingsFile;
    int writtenBeforePaint = 0;
    int writtenAfterPaint = 0;
};

// One press: type the input (not timed), then press and release the button, and wait for the
// paint pass that shows the output.
void press(QWidget* button, PaintWatch& watch, const std::function<void()>& typeInput,
           Times& times) {
    typeInput();
    settle();
    const ino_t before = inodeOf(times.settingsFile);
    QElapsedTimer clock;
    watch.arm(clock, times.settingsFile);
    clock.start();
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    QMouseEvent down(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &up);
    while (!watch.painted() && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    times.painted.push_back(watch.paintedMs());
    const ino_t atPaint = watch.fileAtPaint();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    times.idle.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    times.writtenBeforePaint += atPaint != before ? 1 : 0;
    times.writtenAfterPaint += inodeOf(times.settingsFile) != atPaint ? 1 : 0;
}

QWidget* topLevel(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name) {
            return w;
        }
    }
    return nullptr;
}

void report(const char* name, Times& t) {
    for (std::vector<double>* v : {&t.painted, &t.idle}) {
        std::sort(v->begin(), v->end());
    }
    std::printf("  %-28s painted: min %6.2f median %6.2f   idle: min %6.2f median %6.2f\n", name,
                t.painted.front(), t.painted[t.painted.size() / 2], t.idle.front(),
                t.idle[t.idle.size() / 2]);
    if (!t.settingsFile.empty()) {
        std::printf(
            "  %-28s settings written before the output was painted %d times, after it %d"
            " times, in %zu presses\n",
            "", t.writtenBeforePaint, t.writtenAfterPaint, t.painted.size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    // The settings go to a folder of their own, in the temporary folder (on a disk here, as the
    // user's settings are; where /tmp is in memory, TMPDIR can name a folder on a disk).
    QTemporaryDir config(QDir::tempPath() + "/korimba-window-bench.XXXXXX");
    if (!config.isValid()) {
        std::fprintf(stderr, "no folder for the settings\n");
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication application(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());

    // The plain program: 36 line edits and a button that fills them.
    QDialog plain;
    plain.setFixedSize(700, 360);
    std::vector<QLineEdit*> fields;
    for (int i = 0; i < 36; ++i) {
        auto* e = new QLineEdit(&plain);
        e->setReadOnly(i >= 18);
        e->setGeometry(10 + (i % 4) * 170, 10 + (i / 4) * 30, 160, 22);
        fields.push_back(e);
    }
    auto* fill = new QPushButton("Fill", &plain);
    fill->setGeometry(10, 300, 80, 28);
    double plainBase = 300000;
    QObject::connect(fill, &QPushButton::clicked, [&] {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            fields[i]->setText(QString::number(plainBase + static_cast<double>(i) * 0.125, 'f', 3));
        }
    });
    plain.show();

    // Korimba's main window, as main() builds it.
    korimba::QtPlatform platform;
    korimba::UserSettingsStore settings;
    korimba::SessionSetup files;
    files.folders = korimba::gridFileFolders(korimba::programFolder());
    files.gridShifts = true;
    files.telling = korimba::Telling::EachTime;
    korimba::Session session(std::move(files), [](const std::string& text) {
        std::fprintf(stderr, "message: %s\n", text.c_str());
    });
    korimba::CKorimbaDlg window(platform, settings, session.geoid(), session.shifter());

    // Shown without its modal loop, so that the plain dialog takes input beside it.
    window.create();
    window.view().show();
    {
        QWidget* main = topLevel("dialog" + QString::number(korimba::mw::kDialogId));
        auto* easting =
            main ? main->findChild<QLineEdit*>(QString::number(korimba::mw::kInEasting)) : nullptr;
        auto* output =
            main ? main->findChild<QLineEdit*>(QString::number(korimba::mw::kOutEasting)) : nullptr;
        auto* compute =
            main ? main->findChild<QPushButton*>(QString::number(korimba::IDOK)) : nullptr;
        if (easting == nullptr || output == nullptr || compute == nullptr) {
            std::fprintf(stderr, "the main window's controls were not found\n");
            return 1;
        }
        PaintWatch korimbaWatch(main, output);
        PaintWatch plainWatch(&plain, fields.front());
        settle();
        Times korimbaTimes;
        korimbaTimes.settingsFile = settings.location();
        Times plainTimes;
        for (int i = 0; i < presses; ++i) {
            // Eastings within zone 56 whose outputs all differ.
            // The text is put in without the notification of typing, which would read the
            // panel and keep the new position itself: the conversion reads it and keeps it.
            press(
                compute, korimbaWatch,
                [&] {
                    const QSignalBlocker quiet(easting);
                    easting->setText(QString::number(312345 + (i % 2) * 1111 + i));
                },
                korimbaTimes);
            press(
                fill, plainWatch, [&] { plainBase += 1.0; }, plainTimes);
        }
        std::printf("one conversion, button press to output painted, %d presses, milliseconds\n",
                    presses);
        report("Korimba main window", korimbaTimes);
        report("36 line edits (plain Qt)", plainTimes);
        std::printf("  median ratio painted: %.2f\n",
                    korimbaTimes.painted[korimbaTimes.painted.size() / 2] /
                        plainTimes.painted[plainTimes.painted.size() / 2]);
    }
    return 0;
}
