#include "platform/qt/qsettings_store.h"

#include <QCoreApplication>
#include <QObject>
#include <QSettings>
#include <QString>

#include "platform/program_folder.h"

namespace korimba {

// The values live in QSettings' memory; the file is written by flush(). A change asks for one
// flush when control next returns to the event loop, so that however many values a start-up or
// a command changes, the file is written once, before the next user action can begin.
struct UserSettingsStore::Impl {
    Impl(const std::string& organisation, const std::string& application)
        : settings(QSettings::NativeFormat, QSettings::UserScope,
                   QString::fromStdString(organisation), QString::fromStdString(application)) {}

    void changed() {
        pending = true;
        if (QCoreApplication::instance() == nullptr) {
            flush();  // no event loop will come back: write at once
            return;
        }
        if (!flushQueued) {
            flushQueued = true;
            // Queued on an object of the store, so a store destroyed first drops the call.
            QMetaObject::invokeMethod(
                &context,
                [this] {
                    flushQueued = false;
                    flush();
                },
                Qt::QueuedConnection);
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

    QSettings settings;
    QObject context;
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
