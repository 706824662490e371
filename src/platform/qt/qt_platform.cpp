#include "platform/qt/qt_platform.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QIconEngine>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>

#include <map>
#include <optional>
#include <utility>

#include "platform/dialog.h"
#include "platform/program_folder.h"

static void initialiseIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace korimba {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// An icon of one of our SVG drawings that reads and rasters the drawing only when it is first
// drawn: a hidden button, or a window not yet shown, costs nothing at start-up. From then on Qt's
// SVG icon engine draws it, with its own cache of rasters. It is scalable, so it names no sizes
// of its own (as the SVG engine does), and a window manager's icon is rastered at the sizes the
// platform chooses when the window is first shown.
class DeferredDrawingEngine : public QIconEngine {
  public:
    explicit DeferredDrawingEngine(QString resource) : resource_(std::move(resource)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {}; }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("KorimbaDeferredDrawing"); }
    QIconEngine* clone() const override { return new DeferredDrawingEngine(resource_); }

  private:
    QIcon& icon() {
        if (!read_) {
            read_ = true;
            icon_ = QIcon(resource_);
        }
        return icon_;
    }
    QString resource_;
    QIcon icon_;
    bool read_ = false;
};

// The icon of a drawing resource (see iconResource).
QIcon drawingIcon(const std::string& resource) {
    return QIcon(new DeferredDrawingEngine(qs(resource)));
}

// The window a new dialog, message box or file dialog belongs to: the modal dialog whose command
// opens it (the main window runs modally too), else the active window. A dialog is transient for
// its owner, so that the window manager keeps it above the owner and places it over it.
QWidget* ownerWindow() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    return QApplication::activeWindow();
}

// A window above all others keeps its dialogs above it as well: they take its stays-on-top flag
// (a window manager keeps a transient above its owner only within the owner's layer).
void followOwner(QWidget* window, QWidget* owner) {
    const bool onTop = owner != nullptr && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop) {
        window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    }
}

// The top-level window of a dialog: keys reach the dialog before any control, the close box and
// the window menu go to the dialog too.
class DialogWindow : public QDialog {
  public:
    DialogWindow(Dialog& dialog, const DialogTemplate& t) : dialog_(dialog), template_(t) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event))) {
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (!handleKey(event))
            QDialog::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        dialog_.onClose();
    }
    void reject() override { dialog_.onClose(); }
    void contextMenuEvent(QContextMenuEvent* event) override {
        if (template_.windowMenu.empty())
            return;
        QMenu menu(this);
        for (const auto& [id, text] : template_.windowMenu) {
            QAction* a = menu.addAction(qs(text));
            const int command = id;
            connect(a, &QAction::triggered, this,
                    [this, command] { dialog_.onCommand(command, ControlEvent::Clicked); });
        }
        menu.exec(event->globalPos());
    }

  private:
    bool handleKey(QKeyEvent* key) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter presses the push button that has the focus, as in every desktop dialog;
            // elsewhere it is the dialog's own (its default command).
            auto* button = qobject_cast<QPushButton*>(focusWidget());
            if (button != nullptr && button->isEnabled() && button->isVisible()) {
                button->click();
                return true;
            }
            return dialog_.onKey(DialogKey::Enter);
        }
        if (key->key() == Qt::Key_Escape) {
            if (!dialog_.onKey(DialogKey::Escape))
                dialog_.onClose();
            return true;
        }
        if (key->key() == Qt::Key_F1) {
            return dialog_.onKey(DialogKey::Help);
        }
        return false;
    }
    Dialog& dialog_;
    const DialogTemplate& template_;
};

// A group box drawn as dialog templates expect it: the frame's top edge runs through the middle of
// the title, so that controls placed a line below the group's top lie inside the frame. (Qt's
// own styles draw the title above the frame, which puts such controls across the frame's edge.)
// The contents margins say where the inside begins: below the whole title.
class TemplateGroupBox : public QGroupBox {
  public:
    TemplateGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
        updateMargins();
    }

  protected:
    bool event(QEvent* e) override {
        const bool handled = QGroupBox::event(e);
        switch (e->type()) {
            case QEvent::FontChange:
            case QEvent::StyleChange:
            case QEvent::Polish:
            case QEvent::Resize:
            case QEvent::Show:
                updateMargins();  // QGroupBox puts back its own on these
                break;
            default:
                break;
        }
        return handled;
    }
    void paintEvent(QPaintEvent*) override {
        // Drawn here rather than by the style, which would move the frame below the title.
        QPainter painter(this);
        const QFontMetrics metrics = fontMetrics();
        const QRect frame = rect().adjusted(0, metrics.height() / 2, -1, -1);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(frame);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(frame.adjusted(1, 1, 1, 1));
        if (title().isEmpty())
            return;
        const int pad = metrics.averageCharWidth() / 2;
        const QRect text(metrics.averageCharWidth(), 0,
                         metrics.horizontalAdvance(title()) + 2 * pad, metrics.height());
        painter.fillRect(text, palette().brush(backgroundRole()));
        style()->drawItemText(&painter, text, Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                              isEnabled(), title(), foregroundRole());
    }

  private:
    void updateMargins() {
        const QMargins wanted(1, fontMetrics().height(), 1, 1);
        if (contentsMargins() != wanted)
            setContentsMargins(wanted);
    }
};

// Qt on Linux announces a drop-down list by its current entry and leaves its label to a relation;
// assistive tools and test drivers find controls by name, so our lists carry their own name
// ("Input datum") and tell their entry as the value. The entries stay reachable as the children
// of the list's pop-up view.
class NamedComboBoxAccessible : public QAccessibleWidget {
  public:
    explicit NamedComboBoxAccessible(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {}
    QComboBox* combo() const { return static_cast<QComboBox*>(object()); }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == combo()->view() ? 0 : -1;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return combo()->accessibleName();
        if (t == QAccessible::Value)
            return combo()->currentText();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction())
            combo()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

const char* const kNamedComboProperty = "korimbaNamedComboBox";

QAccessibleInterface* namedComboBoxFactory(const QString&, QObject* object) {
    auto* combo = qobject_cast<QComboBox*>(object);
    if (combo != nullptr && combo->property(kNamedComboProperty).toBool())
        return new NamedComboBoxAccessible(combo);
    return nullptr;
}

// The templates mark a control's access key with "&", as Qt does, so texts pass as they are.
class QtDialogView : public DialogView {
  public:
    QtDialogView(Dialog& dialog, const DialogTemplate& t, double fontScale)
        : dialog_(dialog), template_(t), window_(new DialogWindow(dialog_, template_)) {
        QDialog* self = window_.get();
        self->setObjectName("dialog" + QString::number(t.id));
        self->setWindowTitle(qs(t.caption));
        // The frame offers what the window can do: a dialog can only be closed; a window with a
        // minimise box (the main window) can be minimised too; none can be maximised, since
        // every dialog has a fixed size. CustomizeWindowHint makes the window manager's buttons
        // follow these hints instead of its defaults.
        Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                Qt::MSWindowsFixedSizeDialogHint;
        if (t.minimizeBox) {
            flags |= Qt::WindowMinimizeButtonHint;
        }
        self->setWindowFlags(flags);
        if (const std::string drawing = iconResource(t.icon); !drawing.empty()) {
            self->setWindowIcon(drawingIcon(drawing));
        }
        // The dialog font: the desktop's own family at the template's point size, so that the
        // layout follows the user's font and screen.
        QFont font = QApplication::font();
        font.setPointSizeF(t.fontPoints * fontScale);
        self->setFont(font);
        const QFontMetrics metrics(font);
        const QString sample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        baseWidth_ = (metrics.horizontalAdvance(sample) / 26 + 1) / 2;
        baseHeight_ = metrics.height();
        for (std::size_t i = 0; i < t.controls.size(); ++i) {
            QWidget* w = build(t.controls[i]);
            w->setAccessibleName(qs(accessibleName(t, i)));
            // The pop-up list of a drop-down list is a control of its own to assistive tools.
            if (auto* combo = qobject_cast<QComboBox*>(w))
                combo->view()->setAccessibleName(qs(accessibleName(t, i) + " entries"));
            built_.push_back(w);
        }
        // A label's "&" key moves the focus to the control after it, as in dialog templates.
        for (std::size_t i = 0; i < t.controls.size(); ++i) {
            auto* label = qobject_cast<QLabel*>(built_[i]);
            const std::size_t target = mnemonicTarget(t, i);
            if (label != nullptr && t.controls[i].text.find('&') != std::string::npos &&
                target < built_.size()) {
                label->setBuddy(built_[target]);
            }
        }
        // Group boxes go behind the controls they frame.
        for (QGroupBox* g : self->findChildren<QGroupBox*>()) {
            g->lower();
        }
        self->setFixedSize(unitsToPixelsX(t.width), unitsToPixelsY(t.height));
    }

    QDialog* window() const { return window_.get(); }

    // DialogView
    void setText(int id, const std::string& text) override {
        QWidget* w = widget(id);
        const QSignalBlocker block(w);
        const QString t = qs(text);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setText(t);
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
            p->setPlainText(t);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            l->setText(t);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (!icons_.count(id)) {
                b->setText(t);
                const ControlTemplate* c = template_.find(id);
                if (c != nullptr && c->accessibleName.empty())
                    b->setAccessibleName(qs(withoutMnemonic(text)));  // the name follows the text
            }
            names_[id] = text;
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            g->setTitle(t);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setCurrentIndex(c->findText(t));
        } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
            s->setValue(t.toInt());
        }
    }
    std::string text(int id) const override {
        QWidget* w = widget(id);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text().toStdString();
        if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            return p->toPlainText().toStdString();
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->text().toStdString();
        if (qobject_cast<QAbstractButton*>(w)) {
            const auto it = names_.find(id);
            return it == names_.end() ? std::string() : it->second;
        }
        if (auto* g = qobject_cast<QGroupBox*>(w))
            return g->title().toStdString();
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentText().toStdString();
        if (auto* s = qobject_cast<QSpinBox*>(w))
            return std::to_string(s->value());
        if (auto* list = qobject_cast<QListWidget*>(w)) {
            return list->currentItem() ? list->currentItem()->text().toStdString() : std::string();
        }
        return {};
    }
    void setChecked(int id, bool on) override {
        if (auto* b = qobject_cast<QAbstractButton*>(widget(id))) {
            const QSignalBlocker block(b);
            b->setChecked(on);
        }
    }
    bool checked(int id) const override {
        auto* b = qobject_cast<QAbstractButton*>(widget(id));
        return b != nullptr && b->isChecked();
    }
    void setItems(int id, const std::vector<std::string>& items) override {
        QWidget* w = widget(id);
        const QSignalBlocker block(w);
        QStringList list;
        for (const std::string& s : items)
            list << qs(s);
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->clear();
            c->addItems(list);
            c->setCurrentIndex(-1);
        } else if (auto* l = qobject_cast<QListWidget*>(w)) {
            l->clear();
            l->addItems(list);
        }
    }
    std::vector<std::string> items(int id) const override {
        std::vector<std::string> out;
        QWidget* w = widget(id);
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < c->count(); ++i)
                out.push_back(c->itemText(i).toStdString());
        } else if (auto* l = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < l->count(); ++i)
                out.push_back(l->item(i)->text().toStdString());
        }
        return out;
    }
    void setSelection(int id, int index) override {
        QWidget* w = widget(id);
        const QSignalBlocker block(w);
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
        } else if (auto* l = qobject_cast<QListWidget*>(w)) {
            l->setCurrentRow(index >= 0 && index < l->count() ? index : -1);
        }
    }
    int selection(int id) const override {
        QWidget* w = widget(id);
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentIndex();
        if (auto* l = qobject_cast<QListWidget*>(w))
            return l->currentRow();
        return -1;
    }
    void setEnabled(int id, bool on) override { widget(id)->setEnabled(on); }
    bool enabled(int id) const override { return widget(id)->isEnabled(); }
    void setVisible(int id, bool on) override {
        hidden_[id] = !on;
        widget(id)->setVisible(on);
    }
    bool visible(int id) const override {
        const auto it = hidden_.find(id);
        return it == hidden_.end() || !it->second;
    }
    void setFocus(int id) override { widget(id)->setFocus(Qt::OtherFocusReason); }
    int focus() const override {
        QWidget* f = window_->focusWidget();
        for (const auto& [id, w] : widgets_) {
            if (w == f)
                return id;
        }
        return 0;
    }
    void moveControl(int id, const Rect& r) override {
        widget(id)->setGeometry(r.x, r.y, r.width, r.height);
    }
    Rect controlRect(int id) const override {
        const QRect g = widget(id)->geometry();
        return {g.x(), g.y(), g.width(), g.height()};
    }
    void setClientSize(int width, int height) override { window_->setFixedSize(width, height); }
    Rect clientRect() const override { return {0, 0, window_->width(), window_->height()}; }
    int unitsToPixelsX(int units) const override { return mulDiv(units, baseWidth_, 4); }
    int unitsToPixelsY(int units) const override { return mulDiv(units, baseHeight_, 8); }
    void setTopMost(bool on) override {
        Qt::WindowFlags flags = window_->windowFlags();
        flags.setFlag(Qt::WindowStaysOnTopHint, on);
        if (QWindow* handle = window_->windowHandle()) {
            // QWidget::setWindowFlags would recreate the native window: the dialog would be
            // hidden, which ends its modal loop. The window itself takes the new flag in place.
            window_->overrideWindowFlags(flags);
            handle->setFlags(flags);
        } else {
            window_->setWindowFlags(flags);  // not created yet: nothing is shown to hide
        }
    }
    bool topMost() const override {
        return window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    }
    void setToolTip(int id, const std::string& text) override { widget(id)->setToolTip(qs(text)); }
    std::string toolTip(int id) const override { return widget(id)->toolTip().toStdString(); }
    int runModal() override {
        belongToOwner();
        return window_->exec();
    }
    void endModal(int result) override { window_->done(result); }
    void show() override {
        if (template_.modeless) {
            ownByActiveModalWindow();
            // Shown again where it stood when hidden, a move by the user included: a window
            // manager places a window shown anew afresh unless the window names its place.
            if (lastPlace_) {
                window_->move(*lastPlace_);
            }
        }
        window_->show();
    }
    void hide() override {
        if (template_.modeless && window_->isVisible()) {
            lastPlace_ = window_->pos();
        }
        window_->hide();
    }
    bool shown() const override { return window_->isVisible(); }

  private:
    // A modal dialog belongs to the window whose command opens it (see ownerWindow): transient
    // for it, and above all others when it is. The relation is the native windows' only, so
    // either may be destroyed first.
    void belongToOwner() {
        QWidget* owner = ownerWindow();
        if (owner == nullptr || owner == window_.get() || owner->windowHandle() == nullptr) {
            return;
        }
        followOwner(window_.get(), owner);  // before the native window: a flag change remakes it
        window_->winId();                   // the native window, which carries the relation
        if (QWindow* own = window_->windowHandle()) {
            own->setTransientParent(owner->windowHandle());
        }
    }

    static int mulDiv(int a, int b, int c) {
        const long long p = static_cast<long long>(a) * b;
        return static_cast<int>((p >= 0 ? p + c / 2 : p - c / 2) / c);
    }

    // A modeless window belongs to the window whose command shows it, the modal window running
    // at that moment, as an owned window: it stays above its owner and takes input while the
    // owner's modal loop runs (Qt blocks every other window of the program). The owner is
    // taken at the first showing and kept; it is a native-window relation only, so either
    // window may be destroyed first.
    void ownByActiveModalWindow() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == window_.get()) {
            return;
        }
        window_->winId();  // the native window, which carries the relation
        QWindow* own = window_->windowHandle();
        if (own != nullptr && own->transientParent() == nullptr) {
            own->setTransientParent(modal->windowHandle());
        }
    }

    QWidget* widget(int id) const {
        const auto it = widgets_.find(id);
        if (it == widgets_.end()) {
            qFatal("dialog %d has no control %d", template_.id, id);
        }
        return it->second;
    }

    QWidget* build(const ControlTemplate& c) {
        QWidget* w = nullptr;
        const QString text = qs(c.text);
        const int id = c.id;
        QDialog* self = window_.get();
        switch (c.kind) {
            case ControlKind::Label: {
                auto* l = new QLabel(text, self);
                l->setTextFormat(Qt::PlainText);
                l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                // A static text with room for more than one line (a line is 8 units high) wraps
                // at word boundaries within its rectangle, as dialog templates' texts do; a
                // one-line text keeps to its line, showing as much of itself as fits.
                l->setWordWrap(c.rect.height >= 2 * 8);
                w = l;
                break;
            }
            case ControlKind::Picture: {
                auto* l = new QLabel(self);
                // Drawings keep their shape; where the dialog font gives the box another
                // shape, the drawing sits in its middle.
                l->setAlignment(Qt::AlignCenter);
                if (const std::string drawing = iconResource(c.icon); !drawing.empty()) {
                    l->setPixmap(drawingIcon(drawing).pixmap(unitsToPixelsX(c.rect.width),
                                                             unitsToPixelsY(c.rect.height)));
                }
                w = l;
                break;
            }
            case ControlKind::Edit:
            case ControlKind::ReadOnlyEdit: {
                auto* e = new QLineEdit(text, self);
                e->setReadOnly(c.kind == ControlKind::ReadOnlyEdit);
                // Every change the program did not make: typing, pasting, dropping, undo, and
                // an assistive tool setting the text. The program's own changes are blocked.
                QObject::connect(e, &QLineEdit::textChanged, self,
                                 [this, id] { dialog_.onCommand(id, ControlEvent::TextChanged); });
                w = e;
                break;
            }
            case ControlKind::MultiLineEdit: {
                auto* e = new QPlainTextEdit(text, self);
                e->setReadOnly(c.disabled);
                w = e;
                break;
            }
            case ControlKind::DropDownList: {
                auto* combo = new QComboBox(self);
                combo->setProperty(kNamedComboProperty, true);
                for (const std::string& item : c.items)
                    combo->addItem(qs(item));
                combo->setCurrentIndex(-1);
                QObject::connect(combo, &QComboBox::activated, self, [this, id] {
                    dialog_.onCommand(id, ControlEvent::SelectionChanged);
                });
                w = combo;
                break;
            }
            case ControlKind::ListBox: {
                auto* list = new QListWidget(self);
                for (const std::string& item : c.items)
                    list->addItem(qs(item));
                QObject::connect(list, &QListWidget::itemSelectionChanged, self, [this, id] {
                    dialog_.onCommand(id, ControlEvent::SelectionChanged);
                });
                w = list;
                break;
            }
            case ControlKind::CheckBox: {
                auto* box = new QCheckBox(text, self);
                // Toggled, not clicked: an assistive tool's "Toggle" changes the tick without a
                // click, and it is the user's action all the same.
                QObject::connect(box, &QCheckBox::toggled, self,
                                 [this, id] { dialog_.onCommand(id, ControlEvent::Clicked); });
                w = box;
                break;
            }
            case ControlKind::PushButton:
            case ControlKind::DefaultButton: {
                auto* b = new QPushButton(self);
                b->setAutoDefault(false);
                b->setDefault(c.kind == ControlKind::DefaultButton);
                // A number that names no drawing leaves the button its text.
                const std::string drawing = iconResource(c.icon);
                if (!drawing.empty()) {
                    b->setIcon(drawingIcon(drawing));
                    const int side =
                        std::min(unitsToPixelsX(c.rect.width), unitsToPixelsY(c.rect.height)) - 6;
                    b->setIconSize(QSize(side, side));
                    icons_[id] = true;
                } else {
                    b->setText(text);
                }
                names_[id] = c.text;
                QObject::connect(b, &QPushButton::clicked, self,
                                 [this, id] { dialog_.onCommand(id, ControlEvent::Clicked); });
                w = b;
                break;
            }
            case ControlKind::GroupBox:
                w = new TemplateGroupBox(text, self);
                break;
            case ControlKind::Frame: {
                auto* f = new QFrame(self);
                f->setFrameStyle(QFrame::Box | QFrame::Sunken);
                w = f;
                break;
            }
            case ControlKind::SpinControl: {
                auto* s = new QSpinBox(self);
                s->setRange(c.minimum, c.maximum);
                QObject::connect(s, &QSpinBox::valueChanged, self,
                                 [this, id] { dialog_.onCommand(id, ControlEvent::TextChanged); });
                w = s;
                break;
            }
        }
        w->setGeometry(unitsToPixelsX(c.rect.x), unitsToPixelsY(c.rect.y),
                       unitsToPixelsX(c.rect.width), unitsToPixelsY(c.rect.height));
        w->setEnabled(!c.disabled);
        if (c.hidden) {
            w->hide();
        }
        if (!c.tooltip.empty()) {
            w->setToolTip(qs(c.tooltip));
        }
        w->installEventFilter(self);
        if (id != IDC_STATIC) {
            w->setObjectName(QString::number(id));  // found by id in tests and tools
            widgets_[id] = w;
            hidden_[id] = c.hidden;
        }
        return w;
    }

    Dialog& dialog_;
    DialogTemplate template_;
    std::unique_ptr<DialogWindow> window_;
    int baseWidth_ = 6;
    int baseHeight_ = 13;
    std::map<int, QWidget*> widgets_;
    std::vector<QWidget*> built_;  // every control, in template order
    std::map<int, bool> hidden_;
    std::map<int, std::string> names_;
    std::map<int, bool> icons_;
    std::optional<QPoint> lastPlace_;  // a modeless window's frame when last hidden
};

QMessageBox::Icon qtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

QtPlatform::QtPlatform() {
    initialiseIconResources();
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(namedComboBoxFactory);
        return true;
    }();
    (void)factoryInstalled;
}

std::unique_ptr<DialogView> QtPlatform::createView(Dialog& dialog, const DialogTemplate& t) {
    return std::make_unique<QtDialogView>(dialog, t, fontScale_);
}

int QtPlatform::messageBox(const std::string& text, const std::string& caption,
                           MessageButtons buttons, MessageIcon icon) {
    QWidget* owner = ownerWindow();
    QMessageBox box(qtIcon(icon), qs(caption), qs(text), QMessageBox::NoButton, owner);
    followOwner(&box, owner);
    switch (buttons) {
        case MessageButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MessageButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MessageButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Ok:
            return IDOK;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        default:
            return buttons == MessageButtons::YesNo ? IDNO : IDCANCEL;
    }
}

std::string iconResource(const std::string& iconNumber) {
    // Dialog templates know their icons by number; the drawings are named by what they show.
    static const std::map<std::string, std::string> kDrawings = {
        {"128", "korimba"},     {"131", "folder"},          {"136", "australia_utm_zones"},
        {"142", "arrow"},       {"143", "globe"},           {"144", "information"},
        {"145", "floppy_disk"}, {"148", "circling_arrows"}, {"149", "page"},
        {"157", "two_pages"},   {"158", "grid_square"},     {"161", "gears"},
        {"177", "clipboard"},
    };
    const auto found = kDrawings.find(iconNumber);
    return found == kDrawings.end() ? "" : ":/icons/" + found->second + ".svg";
}

std::string qtFilterString(const std::string& filter) {
    std::string out;
    for (const FileFilter& f : parseFileFilter(filter)) {
        // The name without the patterns it shows, "(*.psv)" with or without a space before it:
        // they are written once, from the patterns themselves.
        std::string name = f.name;
        const std::size_t paren = name.rfind('(');
        if (paren != std::string::npos && !name.empty() && name.back() == ')') {
            name.erase(paren);
            while (!name.empty() && name.back() == ' ')
                name.pop_back();
        }
        std::string patterns;
        std::size_t start = 0;
        while (start <= f.patterns.size()) {
            const std::size_t semi = std::min(f.patterns.find(';', start), f.patterns.size());
            std::string p = f.patterns.substr(start, semi - start);
            if (p == "*.*")
                p = "*";  // every file, with or without an extension
            if (!p.empty())
                patterns += (patterns.empty() ? "" : " ") + p;
            start = semi + 1;
        }
        if (!out.empty())
            out += ";;";
        out += name + " (" + patterns + ")";
    }
    return out;
}

namespace {
std::optional<std::string> runFileDialog(const FileDialogRequest& r, bool save) {
    QWidget* owner = ownerWindow();
    QFileDialog dialog(owner);
    followOwner(&dialog, owner);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(qs(qtFilterString(r.filter)));
    const QStringList filters = dialog.nameFilters();
    if (r.selectedFilter > 0 && r.selectedFilter < filters.size())
        dialog.selectNameFilter(filters[r.selectedFilter]);
    // A name typed without an extension gets that of the filter chosen, so that choosing KML
    // writes a KML document; the suffix follows the filter as the user changes it.
    auto chosenExtension = [&r, &filters, &dialog, save] {
        return qs(
            save ? saveExtension(r, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())))
                 : r.defaultExtension);
    };
    dialog.setDefaultSuffix(chosenExtension());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, &chosenExtension] { dialog.setDefaultSuffix(chosenExtension()); });
    if (!r.suggestedName.empty())
        dialog.selectFile(qs(r.suggestedName));
    if (save && !r.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const std::string path = dialog.selectedFiles().front().toStdString();
    // A native dialog may hand the name back as typed.
    return save ? withExtension(path, chosenExtension().toStdString()) : path;
}
}  // namespace

std::optional<std::string> QtPlatform::openFileName(const FileDialogRequest& request) {
    return runFileDialog(request, false);
}

std::optional<std::string> QtPlatform::saveFileName(const FileDialogRequest& request) {
    return runFileDialog(request, true);
}

std::optional<std::string> QtPlatform::clipboardText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasText()) {
        return std::nullopt;
    }
    return data->text().toStdString();
}

void QtPlatform::setClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(qs(text));
}

namespace {
// Whether the desktop names a program for the file's type. xdg-open starts without one as well
// and then shows nothing, so the question is asked first where xdg-mime can answer it; without
// xdg-mime the answer is left to the opening itself.
bool desktopHasProgramFor(const QString& path) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
    if (xdgMime.isEmpty()) {
        return true;
    }
    auto ask = [&xdgMime](const QStringList& arguments) {
        QProcess p;
        p.start(xdgMime, arguments);
        if (!p.waitForFinished()) {
            return QString("?");  // no answer: not a reason to refuse
        }
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    };
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    const QString program = ask({"query", "default", type});
    return !program.isEmpty();
#else
    (void)path;
    return true;
#endif
}
}  // namespace

bool QtPlatform::openDocument(const std::string& path) {
    if (!desktopHasProgramFor(qs(path))) {
        return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(qs(path)));
}

std::string QtPlatform::temporaryFolder() {
    return QDir::tempPath().toStdString() + "/";
}

void QtPlatform::beginWaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtPlatform::endWaitCursor() {
    QApplication::restoreOverrideCursor();
}

std::string QtPlatform::executablePath() {
    return korimba::executablePath();
}

LocalDate QtPlatform::today() {
    return localToday();
}

namespace {

// Short tasks finish under the wait cursor alone; longer ones get the window.
constexpr int kProgressDelayMs = 500;
constexpr int kProgressSteps = 1000;

class QtProgressView : public ProgressView {
  public:
    explicit QtProgressView(const std::string& caption) : caption_(qs(caption)) { timer_.start(); }
    ~QtProgressView() override {
        if (dialog_) {
            dialog_.reset();
            QApplication::restoreOverrideCursor();
        }
    }

    bool update(std::uint64_t done, std::uint64_t total, const std::string& text) override {
        if (!dialog_ && timer_.elapsed() >= kProgressDelayMs) {
            open();
        }
        if (dialog_) {
            dialog_->setLabelText(qs(text));
            if (total > 0) {
                const double part = static_cast<double>(std::min(done, total)) / total;
                dialog_->setValue(static_cast<int>(part * kProgressSteps));
            } else if (dialog_->maximum() != 0) {
                dialog_->setRange(0, 0);  // a busy bar: the whole is not known
            }
        }
        // Until the window shows, the user's input waits: the dialog that started the task must
        // not take a second command in the middle of it. The window is modal and takes it then.
        QCoreApplication::processEvents(dialog_ ? QEventLoop::AllEvents
                                                : QEventLoop::ExcludeUserInputEvents);
        return !(dialog_ && dialog_->wasCanceled());
    }

  private:
    void open() {
        QWidget* owner = ownerWindow();
        dialog_ = std::make_unique<QProgressDialog>(owner);
        followOwner(dialog_.get(), owner);
        dialog_->setWindowTitle(caption_);
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setMinimumDuration(0);
        dialog_->setCancelButtonText(QProgressDialog::tr("Cancel"));
        dialog_->setRange(0, kProgressSteps);
        dialog_->setAccessibleName(caption_);
        // The wait cursor would hide that Cancel can be pressed.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        dialog_->show();
    }

    QString caption_;
    QElapsedTimer timer_;
    std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace

std::unique_ptr<ProgressView> QtPlatform::beginProgress(const std::string& caption) {
    return std::make_unique<QtProgressView>(caption);
}

}  // namespace korimba
