/*
 * Recognises windows that belong to workbook work by their title or their parents and gives them a
 * common look. An application-wide event filter waits for title changes; a match is flagged, given
 * a style sheet and an accent strip, and scheduled for two polish passes. Each pass walks the
 * widget tree from the top and tags widgets with a style name that the sheet's attribute selectors
 * match, or swaps neutral colours where a widget brings its own sheet. The flag keeps the filter
 * from dressing a window twice and lets child dialogs find their workbook parent.
 */
#include "catalog_core/ui/workbook_window_look.h"

#include "catalog_core/base/constants.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include <array>
#include <filesystem>

namespace tessellor::excel_ui {

namespace {

constexpr int ACCENT_HEIGHT = 4;
constexpr int COMPACT_ACCENT_HEIGHT = 3;
constexpr int SECOND_POLISH_MS = 75;

// Colours that count as no colour of the window's own: these are repainted.
constexpr std::array<const char*, 6> NEUTRAL_BACKGROUNDS = {"white",   "systembuttonface", "#f0f0f0",
                                                            "#f4f6fb", "#f5f6f8",          "#ffffff"};
constexpr std::array<const char*, 4> PLAIN_FOREGROUNDS = {"black", "systemwindowtext", "#111111", "#333333"};

// Stems that mark a button as the primary action, in seven interface languages.
constexpr std::array<const char*, 37> PRIMARY_WORDS = {
    "hazır",    "uygula",     "kaydet",     "devam",       "seç",        "kullan",    "önizle",   "prepare",
    "apply",    "save",       "continue",   "select",      "use",        "preview",   "anwenden", "speichern",
    "weiter",   "auswähl",    "vorschau",   "appliquer",   "enregistrer", "continuer", "sélection", "aperçu",
    "aplicar",  "guardar",    "continuar",  "seleccion",   "vista previa", "salvar",   "selecion", "prévia",
    "applica",  "salva",      "continua",   "selez",       "anteprima"};

// Titles of the full-size windows; the rest get the thin strip.
constexpr std::array<const char*, 5> FULL_TITLE_WORDS = {"önizleme", "preview", "review", "satır", "row"};

QString folded(const QString& text) { return text.trimmed().toCaseFolded(); }

// Substring search, so a stem covers its longer forms: "auswähl" is found in "auswählen". The text
// must already be folded; the words are not folded here and must be written in lower case.
template <std::size_t N>
bool contains_any(const QString& text, const std::array<const char*, N>& words) {
    for (const char* word : words) {
        if (text.contains(QString::fromUtf8(word))) return true;
    }
    return false;
}

template <std::size_t N>
bool is_one_of(const QString& text, const std::array<const char*, N>& words) {
    for (const char* word : words) {
        if (text == QString::fromUtf8(word)) return true;
    }
    return false;
}

// The flagged top-level window among the widget and its parents, or nullptr.
const QWidget* excel_parent(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // A window without the flag does not end the walk: a message box opened from a workbook
        // dialog passes itself and goes on to that dialog.
        if (w->isWindow() && is_excel_window(w)) return w;
    }
    return nullptr;
}

// Keeps the accent strip across the top of its window.
class AccentStrip : public QObject {
public:
    // This object and the strip are both children of the window, so Qt deletes them with it and
    // nobody has to keep a pointer. Every construction adds to the top margin, so a window takes
    // one strip only.
    AccentStrip(QWidget* window, int height) : QObject(window), window_(window) {
        strip_ = new QFrame(window);
        strip_->setObjectName(EXCEL_ACCENT_NAME);
        strip_->setFrameShape(QFrame::NoFrame);
        strip_->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 0; }")
                                  .arg(QString::fromLatin1(EXCEL_ACCENT_NAME), QString::fromLatin1(TL_BRAND_BLUE)));
        strip_->setFixedHeight(height);
        const QMargins margins = window->contentsMargins();
        // The strip lies outside any layout; the larger top margin makes the layout start below
        // it. A top margin of 0 becomes 4 with the full strip and 3 with the compact one.
        window->setContentsMargins(margins.left(), margins.top() + height, margins.right(), margins.bottom());
        place();
        strip_->show();
        strip_->raise();
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) place();
        return QObject::eventFilter(watched, event);
    }

private:
    void place() {
        if (window_ && strip_) strip_->setGeometry(0, 0, window_->width(), strip_->height());
    }
    QPointer<QWidget> window_;
    QPointer<QFrame> strip_;
};

// The hook: a workbook window is prepared when its title is set.
class TitleHook : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // As a filter on the application this sees the events of every object in the GUI thread,
        // so the cheap type test comes first.
        if (event->type() == QEvent::WindowTitleChange) {
            auto* window = qobject_cast<QWidget*>(watched);
            // Title changes of embedded widgets are ignored. The flag test lets a dressed window
            // change its title without a second strip or margin; an unflagged window gets a new
            // chance with each title.
            if (window && window->isWindow() && !qobject_cast<QMainWindow*>(window) && !is_excel_window(window)) {
                const QString title = window->windowTitle();
                if (!title.isEmpty() && _should_style(window, title)) {
                    try {
                        prepare_excel_window(window, _is_compact_title(title));
                    } catch (...) {
                        // A window whose look fails keeps working with its own.
                    }
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Set when the hook is asked for, not when it is installed, so two calls before the application
// exists still queue one routine. There is no lock: calls belong on one thread.
bool hook_requested = false;

void install_hook_now() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(new TitleHook(app));
}

void set_style(QWidget* widget, const char* style) {
    if (widget->property(EXCEL_STYLE_PROPERTY).toString() == QLatin1String(style)) return;
    widget->setProperty(EXCEL_STYLE_PROPERTY, QString::fromLatin1(style));
    // Qt evaluates property selectors such as [tlStyle="Excel.TEntry"] when a widget is polished;
    // without this pair a changed property would not change the look.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// A surface between the widget and its window that paints a card (CARD).
bool sits_on_card(const QWidget* widget) {
    // Starts at the parent, so a card does not count as lying on itself, and stops before the
    // window. The style name tested below is present only when the parent was polished first, the
    // order polish_tree keeps.
    for (const QWidget* w = widget->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<const QGroupBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w)) return true;
        const QString style = w->property(EXCEL_STYLE_PROPERTY).toString();
        if (style == QLatin1String("Excel.Card.TFrame")) return true;
    }
    return false;
}

// A widget's own style sheet with its neutral background made `surface` and
// a plain black foreground made the palette's text colour; other colours stay.
void repaint_own_colours(QWidget* widget, const char* surface) {
    QString sheet = widget->styleSheet();
    if (!sheet.isEmpty()) {
        static const QRegularExpression background(QStringLiteral("(background(?:-color)?\\s*:\\s*)([^;}]+)"));
        // A separator must stand before "color", or the tail of "background-color" would be read
        // as the text colour.
        static const QRegularExpression foreground(QStringLiteral("((?:^|[;{\\s])color\\s*:\\s*)([^;}]+)"));
        QString changed;
        // last marks the end of what has been copied. In "background: white; color: black" the
        // first loop copies 12 characters, puts the surface colour for "white" and continues at 17
        // with "; color: black"; the second loop then replaces "black" in that result.
        qsizetype last = 0;
        for (auto it = background.globalMatch(sheet); it.hasNext();) {
            const auto match = it.next();
            changed += sheet.mid(last, match.capturedStart(2) - last);
            changed += _is_neutral_background(match.captured(2)) ? QString::fromLatin1(surface) : match.captured(2);
            last = match.capturedEnd(2);
        }
        changed += sheet.mid(last);
        sheet = changed;
        changed.clear();
        last = 0;
        for (auto it = foreground.globalMatch(sheet); it.hasNext();) {
            const auto match = it.next();
            changed += sheet.mid(last, match.capturedStart(2) - last);
            changed += is_one_of(folded(match.captured(2)), PLAIN_FOREGROUNDS) ? QString::fromLatin1(TL_TEXT)
                                                                                 : match.captured(2);
            last = match.capturedEnd(2);
        }
        changed += sheet.mid(last);
        // Setting a sheet repolishes the widget and its children, so an unchanged text is not set
        // again; a later pass stops here once the colours are replaced.
        if (changed != widget->styleSheet()) widget->setStyleSheet(changed);
    }
    if (widget->autoFillBackground()) {
        QPalette palette = widget->palette();
        // name() gives "#rrggbb", so a palette white is recognised as "#ffffff"; the named entries
        // serve style sheets.
        if (_is_neutral_background(palette.color(widget->backgroundRole()).name())) {
            palette.setColor(widget->backgroundRole(), QColor(QString::fromLatin1(surface)));
            widget->setPalette(palette);
        }
    }
}

bool is_inner_field(const QWidget* widget) {
    // The editor inside an editable combo box or spin box is a child line edit; tagged as a field
    // it would draw a second border within the outer one.
    const QWidget* parent = widget->parentWidget();
    return parent && (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent));
}

bool is_separator(const QFrame* frame) {
    return frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine;
}

// The first matching rule for one widget.
void polish_one(QWidget* widget) {
    if (widget->objectName() == QLatin1String(EXCEL_ACCENT_NAME)) return;
    // Labels and repainted colours take the surface they sit on: the window's
    // background, or a card (a frame, a labelled frame or a scrolling canvas).
    const char* surface = sits_on_card(widget) ? TL_CARD : TL_BG;
    if (qobject_cast<QTreeView*>(widget)) {
        set_style(widget, "Excel.Treeview");
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        // A button already tagged as primary stays so, whether its creator or an earlier pass set
        // the tag, even if its text changes. The ampersand of a keyboard shortcut is first taken
        // out of a copy of the text: "S&ave" is tested as "Save".
        const bool primary = widget->property(EXCEL_STYLE_PROPERTY).toString().contains(QLatin1String("Primary")) ||
                             _is_primary_text(button->text().remove(QLatin1Char('&')));
        set_style(widget, primary ? "Excel.Primary.TButton" : "Excel.Secondary.TButton");
    } else if (qobject_cast<QCheckBox*>(widget)) {
        set_style(widget, "Excel.TCheckbutton");
    } else if (qobject_cast<QComboBox*>(widget)) {
        set_style(widget, "Excel.TCombobox");
    } else if (qobject_cast<QLineEdit*>(widget)) {
        if (!is_inner_field(widget)) set_style(widget, "Excel.TEntry");
    } else if (qobject_cast<QGroupBox*>(widget)) {
        set_style(widget, "Excel.Card.TLabelframe");
    } else if (qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)) {
        set_style(widget, "Excel.Text");
    } else if (qobject_cast<QListView*>(widget)) {
        set_style(widget, "Excel.Listbox");
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->styleSheet().isEmpty()) set_style(widget, surface == TL_BG ? "Excel.TLabel" : "Excel.Card.TLabel");
        else repaint_own_colours(widget, surface);
    } else if (qobject_cast<QScrollArea*>(widget)) {
        static_cast<QFrame*>(widget)->setFrameShape(QFrame::NoFrame);
        if (widget->styleSheet().isEmpty()) set_style(widget, "Excel.Canvas");
        else repaint_own_colours(widget, TL_CARD);
    } else if (widget->metaObject() == &QFrame::staticMetaObject) {
        // The test is for the exact class: a subclass with its own meta-object keeps its look,
        // since it may paint itself.
        auto* frame = static_cast<QFrame*>(widget);
        if (is_separator(frame)) set_style(widget, "Excel.TSeparator");
        else if (widget->styleSheet().isEmpty()) set_style(widget, "Excel.Card.TFrame");
        else repaint_own_colours(widget, TL_CARD);
    }
}

// Depth first over the widget and what it holds, while a flagged window owns it.
void polish_tree(QWidget* widget) {
    if (!excel_parent(widget)) return;
    try {
        // Before the children, because sits_on_card reads the style names of their parents.
        polish_one(widget);
    } catch (...) {
        // One widget that cannot be restyled keeps its look; the others go on.
    }
    for (QObject* child : widget->children()) {
        // Layouts, timers and the AccentStrip object are children too but no widgets; child
        // dialogs are widgets and so are restyled with their parent.
        if (auto* w = qobject_cast<QWidget*>(child)) polish_tree(w);
    }
}

void set_default_icon(QWidget* window) {
    const std::filesystem::path icon = app_paths().BRANDING_DIR / "kestrova.ico";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(icon, ec)) return;
    const QIcon loaded(QString::fromStdString(icon.string()));
    if (!loaded.isNull()) window->setWindowIcon(loaded);
}

}  // namespace

// "Excel • Önizleme" folds to a text with "önizleme" and gets the 4-pixel strip; "Excel" alone is
// compact.
bool _is_compact_title(const QString& title) { return !contains_any(folded(title), FULL_TITLE_WORDS); }

bool _is_primary_text(const QString& text) { return contains_any(folded(text), PRIMARY_WORDS); }

bool _is_neutral_background(const QString& colour) { return is_one_of(folded(colour), NEUTRAL_BACKGROUNDS); }

bool is_excel_window(const QWidget* window) { return window && window->property(EXCEL_UI_FLAG).toBool(); }

bool _should_style(const QWidget* window, const QString& title) {
    if (folded(title).contains(QLatin1String("excel"))) return true;
    // The search begins at the parent because the window itself carries no flag yet. A box titled
    // "Delete?" is styled when its parent belongs to a workbook window, and left alone when it has
    // no parent.
    return window && excel_parent(window->parentWidget());
}

void install_excel_dialog_autostyle() {
    if (hook_requested) return;
    hook_requested = true;
    if (QCoreApplication::instance()) install_hook_now();
    else qAddPreRoutine(install_hook_now);
}

QWidget* prepare_excel_window(QWidget* window, bool compact) {
    window->setProperty(EXCEL_UI_FLAG, true);
    // The window's own rules come last and win over workbook rules of equal specificity.
    window->setStyleSheet(excel_style_sheet() + window->styleSheet());
    // A second call for the same window would add another strip and margin, so callers check
    // is_excel_window first, as the hook does.
    new AccentStrip(window, compact ? COMPACT_ACCENT_HEIGHT : ACCENT_HEIGHT);
    try {
        set_default_icon(window);
    } catch (...) {
        // The window keeps the program's default icon.
    }
    QPointer<QWidget> guarded(window);
    // The title may be set before the content is built; a delay of 0 waits until control is back
    // in an event loop, when widgets made in the same stretch of code exist. With the window as
    // context, both timers are dropped if it is deleted.
    QTimer::singleShot(0, window, [guarded] { polish_excel_window(guarded); });
    QTimer::singleShot(SECOND_POLISH_MS, window, [guarded] { polish_excel_window(guarded); });
    return window;
}

void polish_excel_window(QWidget* window) {
    if (!window) return;
    try {
        polish_tree(window);
    } catch (...) {
        // The window keeps what it had.
    }
}

QString excel_style_sheet() {
    // Each widget rule pairs a Qt class with a tlStyle name, so a name that polish_one gives out
    // needs a rule here to have an effect. The @ words are placeholders, filled in below.
    QString css = QStringLiteral(R"css(
QDialog, QWidget[_tessellor_excel_ui="true"] { background: @BG; }
QFrame[tlStyle="Excel.Card.TFrame"] { background: @CARD; }
QLabel[tlStyle="Excel.TLabel"] { background: @BG; color: @TEXT; @F9 }
QLabel[tlStyle="Excel.Card.TLabel"] { background: @CARD; color: @TEXT; @F9 }
QCheckBox[tlStyle="Excel.TCheckbutton"] { background: @CARD; color: @TEXT; @F9 padding: 5px 2px; }
QLineEdit[tlStyle="Excel.TEntry"] { background: @CARD; color: @TEXT; padding: 7px; border: 1px solid @BORDER; }
QLineEdit[tlStyle="Excel.TEntry"]:focus { border: 1px solid @BLUE; }
QComboBox[tlStyle="Excel.TCombobox"] { background: @CARD; color: @TEXT; padding: 6px; border: 1px solid @BORDER; }
QComboBox[tlStyle="Excel.TCombobox"]:focus { border: 1px solid @BLUE; }
QTreeView[tlStyle="Excel.Treeview"] { background: @CARD; color: @TEXT; border: 0; @F9
    selection-background-color: @BLUE; selection-color: #FFFFFF; }
QTreeView[tlStyle="Excel.Treeview"]::item { height: 31px; }
QTreeView[tlStyle="Excel.Treeview"]::item:selected { background: @BLUE; color: #FFFFFF; }
QTreeView[tlStyle="Excel.Treeview"] QHeaderView::section { background: @SOFT; color: @TEXT; border: 0;
    border-right: 0; border-bottom: 0; @FS9 padding: 8px; }
QTreeView[tlStyle="Excel.Treeview"] QHeaderView::section:hover { background: #E4E9FF; }
QPushButton[tlStyle="Excel.Secondary.TButton"] { background: @CARD; color: @TEXT; border: 1px solid @BORDER;
    padding: 7px 12px; @FS9 }
QPushButton[tlStyle="Excel.Secondary.TButton"]:hover { background: #F0F3FA; }
QPushButton[tlStyle="Excel.Secondary.TButton"]:pressed { background: #E8ECF5; }
QPushButton[tlStyle="Excel.Secondary.TButton"]:disabled { color: @MUTED; }
QPushButton[tlStyle="Excel.Primary.TButton"] { background: @BLUE; color: #FFFFFF; border: 0; padding: 8px 14px; @FS9 }
QPushButton[tlStyle="Excel.Primary.TButton"]:hover, QPushButton[tlStyle="Excel.Primary.TButton"]:pressed {
    background: @BLUE_HOVER; }
QPushButton[tlStyle="Excel.Primary.TButton"]:disabled { background: #AEB9E8; color: #F4F6FB; }
QFrame[tlStyle="Excel.TSeparator"] { background: @BORDER; border: 0; min-height: 1px; min-width: 1px; }
QGroupBox[tlStyle="Excel.Card.TLabelframe"] { background: @CARD; border: 1px solid @BORDER; margin-top: 14px;
    padding-top: 10px; }
QGroupBox[tlStyle="Excel.Card.TLabelframe"]::title { subcontrol-origin: margin; subcontrol-position: top left;
    left: 8px; padding: 0 4px; background: @CARD; color: @TEXT; @FS9 }
QTextEdit[tlStyle="Excel.Text"], QPlainTextEdit[tlStyle="Excel.Text"] { background: @CARD; color: @TEXT;
    border: 1px solid @BORDER; padding: 8px 10px; @F10 }
QTextEdit[tlStyle="Excel.Text"]:focus, QPlainTextEdit[tlStyle="Excel.Text"]:focus { border: 1px solid @BLUE; }
QListView[tlStyle="Excel.Listbox"] { background: @CARD; color: @TEXT; border: 1px solid @BORDER; outline: 0; @F9
    selection-background-color: @BLUE; selection-color: #FFFFFF; }
QListView[tlStyle="Excel.Listbox"]:focus { border: 1px solid @BLUE; }
QListView[tlStyle="Excel.Listbox"]::item:selected { background: @BLUE; color: #FFFFFF; }
QScrollArea[tlStyle="Excel.Canvas"], QScrollArea[tlStyle="Excel.Canvas"] > QWidget > QWidget { background: @CARD; border: 0; }
)css");
    const QString family = QStringLiteral("\"Segoe UI\", \"DejaVu Sans\", \"Liberation Sans\", sans-serif");
    const QString semibold =
        QStringLiteral("\"Segoe UI Semibold\", \"Segoe UI\", \"DejaVu Sans\", \"Liberation Sans\", sans-serif");
    // Order matters: @BLUE is the start of @BLUE_HOVER, so the longer token goes first, or the
    // hover colour would end as the blue value followed by "_HOVER". A new token that begins with
    // another one must be placed ahead of it.
    const std::pair<const char*, QString> subs[] = {
        {"@BLUE_HOVER", TL_BRAND_BLUE_HOVER},
        {"@BLUE", TL_BRAND_BLUE},
        {"@BG", TL_BG},
        {"@CARD", TL_CARD},
        {"@BORDER", TL_BORDER},
        {"@TEXT", TL_TEXT},
        {"@MUTED", TL_MUTED},
        {"@SOFT", TL_GREEN_SOFT},
        {"@FS9", QStringLiteral("font-family: %1; font-size: 9pt; font-weight: 600;").arg(semibold)},
        {"@F10", QStringLiteral("font-family: %1; font-size: 10pt;").arg(family)},
        {"@F9", QStringLiteral("font-family: %1; font-size: 9pt;").arg(family)},
    };
    for (const auto& [token, value] : subs) css.replace(QString::fromLatin1(token), value);
    return css;
}

}  // namespace tessellor::excel_ui
