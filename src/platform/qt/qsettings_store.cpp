#include "platform/qt/qsettings_store.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSettings>
#include <QString>

#include <climits>
#include <functional>

#include "platform/program_folder.h"

namespace korimba {

// The values live in QSettings' memory; the file is written by flush(). A change asks for one
// flush when control next returns to the event loop, so that however many values a start-up or
// a command changes, the file is written once, before the next user action can begin. The flush
// is posted below every other event, the windows' paint passes included: the user sees the
// result of the action before the write waits for the disk.
struct UserSettingsStore::Impl {
    Impl(const std::string& organisation, const std::string& application)
        : settings(QSettings::NativeFormat, QSettings::UserScope,
                   QString::fromStdString(organisation), QString::fromStdString(application)),
          context(*this) {
        settings.installEventFilter(&context);
    }

    // Receives the posted flush; a store destroyed first takes its pending event with it. It
    // also holds back QSettings' own write, which QSettings asks for at every change through an
    // update request of normal priority, ahead of the windows' paint passes.
    class FlushContext : public QObject {
      public:
        explicit FlushContext(Impl& impl) : impl_(impl) {}
        bool eventFilter(QObject* watched, QEvent* e) override {
            return watched == &impl_.settings && e->type() == QEvent::UpdateRequest;
        }
        bool event(QEvent* e) override {
            if (e->type() != kFlushEvent) {
                return QObject::event(e);
            }
            impl_.flushQueued = false;
            impl_.flush();
            return true;
        }

      private:
        Impl& impl_;
    };

    void changed() {
        pending = true;
        if (QCoreApplication::instance() == nullptr) {
            flush();  // no event loop will come back: write at once
            return;
        }
        if (!flushQueued) {
            flushQueued = true;
            QCoreApplication::postEvent(&context, new QEvent(kFlushEvent), kFlushPriority);
        }
    }

    void flush() {
        if (!pending) {
            return;
        }
        pending = false;
        settings.sync();
        if (settings.status() != QSettings::NoError && failed) {
            failed();  // a read-only or unwritable file: the store tells its owner
        }
    }

    static inline const QEvent::Type kFlushEvent =
        static_cast<QEvent::Type>(QEvent::registerEventType());
    // Below Qt::LowEventPriority, at which a window's paint pass is posted.
    static constexpr int kFlushPriority = INT_MIN;

    QSettings settings;
    FlushContext context;
    bool pending = false;
    bool flushQueued = false;
    std::function<void()> failed;
};

UserSettingsStore::UserSettingsStore() : UserSettingsStore(kSettingsOrganisation, programName()) {}

UserSettingsStore::UserSettingsStore(const std::string& organisation,
                                     const std::string& application)
    : impl_(std::make_unique<Impl>(organisation, application)) {
    impl_->failed = [this] { writeFailed(); };
}

UserSettingsStore::~UserSettingsStore() {
    impl_->flush();
}

namespace {
QString keyOf(const std::string& section, const std::string& name) {
    return QString::fromStdString(section + '/' + name);
}
}  // namespace

int UserSettingsStore::getInt(const std::string& section, const std::string& name,
                              int defaultValue) const {
    const QVariant v = impl_->settings.value(keyOf(section, name));
    if (!v.isValid()) {
        return defaultValue;
    }
    bool ok = false;
    const int value = v.toInt(&ok);
    return ok ? value : defaultValue;
}

void UserSettingsStore::setInt(const std::string& section, const std::string& name, int value) {
    const QString key = keyOf(section, name);
    const QVariant current = impl_->settings.value(key);
    bool ok = false;
    if (current.isValid() && current.toInt(&ok) == value && ok) {
        return;  // already stored: the file is not touched
    }
    impl_->settings.setValue(key, value);
    impl_->changed();
}

std::string UserSettingsStore::getText(const std::string& section, const std::string& name,
                                       const std::string& defaultValue) const {
    const QVariant v = impl_->settings.value(keyOf(section, name));
    if (!v.isValid()) {
        return defaultValue;
    }
    return v.toString().toStdString();
}

void UserSettingsStore::setText(const std::string& section, const std::string& name,
                                const std::string& text) {
    const QString key = keyOf(section, name);
    const QString wanted = QString::fromStdString(text);
    const QVariant current = impl_->settings.value(key);
    if (current.isValid() && current.typeId() == QMetaType::QString &&
        current.toString() == wanted) {
        return;
    }
    impl_->settings.setValue(key, wanted);
    impl_->changed();
}

void UserSettingsStore::flush() {
    impl_->flush();
}

std::string UserSettingsStore::location() const {
    return impl_->settings.fileName().toStdString();
}

}  // namespace korimba
