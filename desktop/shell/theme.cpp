/*
 * Builds the program's look as one application-wide style sheet plus a default font, and restyles
 * single widgets on request. The sheet is a template whose @ tokens are replaced as plain text by
 * palette colours, font fragments and image paths. Named looks hang on the dynamic properties
 * tlStyle and tlActive: the setters write the property and polish the widget again so that the
 * matching rules take effect. Labels made here go another way and carry a style sheet of their
 * own, which wins over the application's.
 */
#include "desktop/shell/theme.h"

#include "catalog_core/base/constants.h"
#include "desktop/shell/fitted_labels.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <filesystem>

namespace tessellor {

namespace {
// The families are tried in this order. tl_font_css spells out the same list, so a change belongs
// in both places, or text set through a QFont and text set through a style sheet would differ.
const QStringList FONT_FAMILIES = {"Segoe UI", "DejaVu Sans", "Liberation Sans", "sans-serif"};
}

QColor tl_color(const char* hex) { return QColor(QString::fromLatin1(hex)); }

QFont tl_font(double point_size, bool bold) {
    QFont font;
    font.setFamilies(FONT_FAMILIES);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(point_size);
    font.setBold(bold);
    return font;
}

// The fragment ends with a semicolon, so another declaration can follow it directly, as in "@F9B
// padding: 8px 12px;". For 9 and true it ends in "font-size: 9pt; font-weight: bold;".
QString tl_font_css(double point_size, bool bold) {
    return QStringLiteral("font-family: \"Segoe UI\", \"DejaVu Sans\", \"Liberation Sans\", sans-serif; "
                          "font-size: %1pt; font-weight: %2;")
        .arg(point_size)
        .arg(bold ? "bold" : "normal");
}

// A token used in the template needs an entry in the table below or a replace call after it;
// otherwise it stays in the sheet as invalid text. The 35px tree rows are typed in by hand and
// have to agree with TREE_ROW_HEIGHT.
QString theme_style_sheet() {
    QString css = QStringLiteral(R"css(
QMainWindow, QDialog, QWidget#tlRoot, QWidget#tlContent, QStackedWidget, QWidget[tlStyle="TFrame"] { background: @BG; }
QWidget { color: @TEXT; }
QLabel { background: transparent; }
QToolTip { color: #FFFFFF; background: #202223; border: 1px solid #202223; }

QPushButton { @F9B padding: 8px 12px; background: @CARD; color: @TEXT; border: 1px solid @BORDER; }
QPushButton:hover { background: @SOFT; }
QPushButton:pressed { background: #DEE5FF; }
QPushButton:disabled { color: #A4ADBD; }
QPushButton[tlStyle="Primary.TButton"] { background: @BLUE; color: #FFFFFF; padding: 8px 14px; border: 0; }
QPushButton[tlStyle="Primary.TButton"]:hover { background: @BLUE_HOVER; }
QPushButton[tlStyle="Primary.TButton"]:pressed { background: #2945C7; }
QPushButton[tlStyle="Primary.TButton"]:disabled { background: #B9C2E4; color: #FFFFFF; }
QPushButton[tlStyle="Danger.TButton"] { background: #FFF4F2; color: @DANGER; padding: 8px 12px; }
QPushButton[tlStyle="Danger.TButton"]:hover { background: #FFE3DE; }
QPushButton[tlStyle="Danger.TButton"]:disabled { background: #F6F2F1; color: #D9A9A0; }

QGroupBox[tlStyle="Card.TLabelframe"] { background: @CARD; border: 1px solid @BORDER; margin-top: 14px; padding-top: 10px; @F10B }
QGroupBox[tlStyle="Card.TLabelframe"]::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px;
    padding: 0 4px; background: @CARD; color: @TEXT; }

QTreeView, QTreeWidget, QListView { background: @CARD; color: @TEXT; border: 0; @F9 }
QTreeView::item { height: 35px; }
QTreeView::item:selected, QListView::item:selected { background: @SOFT; color: @TEXT; }
QHeaderView::section { background: #F1F4FA; color: @TEXT; @F9B padding: 9px 4px; border: 0;
    border-right: 1px solid @BORDER; border-bottom: 1px solid @BORDER; }

QLineEdit { padding: 7px; background: @CARD; border: 1px solid @BORDER; lineedit-password-character: 8226; }
QComboBox { padding: 6px; background: @CARD; border: 1px solid @BORDER; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: top right; width: 22px;
    border: 0; border-left: 1px solid @BORDER; }
QComboBox::drop-down:hover { background: @SOFT; }
QComboBox::down-arrow { image: url("@ARROW"); }
QComboBox::down-arrow:disabled { image: url("@DISABLED_ARROW"); }
QComboBox QAbstractItemView { background: @CARD; selection-background-color: @SOFT; selection-color: @TEXT; }

QProgressBar { background: #E9EDF7; border: 0; max-height: 10px; }
QProgressBar::chunk { background: @BLUE; }

QFrame#tlCard { background: @CARD; border: 1px solid @BORDER; }

QPushButton[tlStyle="Sidebar.Nav"] { background: @SIDEBAR; color: @SMUTED; border: 0; text-align: left; padding: 10px 12px; @F9B }
QPushButton[tlStyle="Sidebar.Nav"]:hover { background: @SACTIVE; color: #FFFFFF; }
QPushButton[tlStyle="Sidebar.Nav"][tlActive="true"] { background: @SACTIVE; color: #FFFFFF; }
QPushButton[tlStyle="Sidebar.Support"] { background: @SCARD; color: #FFFFFF; border: 0; text-align: left; padding: 8px 11px; @F9B }
QPushButton[tlStyle="Sidebar.Support"][tlActive="true"] { background: @BLUE; }
QPushButton[tlStyle="Sidebar.Faq"] { background: @SCARD; color: @SMUTED; border: 0; text-align: left; padding: 8px 11px; @F9B }
QPushButton[tlStyle="Sidebar.Faq"][tlActive="true"] { background: @BLUE; color: #FFFFFF; }

QPushButton[tlStyle="Card.Section"] { background: @CARD; color: @TEXT; border: 1px solid @BORDER; text-align: left;
    padding: 11px 15px; @F10B }
QPushButton[tlStyle="Card.Section"]:hover { background: @SOFT; color: @BLUE; }
QPushButton[tlStyle="Card.Section"][tlActive="true"] { background: @SOFT; color: @BLUE; border: 1px solid @BLUE; }

QTabWidget[tlStyle="Manager.TNotebook"]::pane { border: 0; top: 3px; }
QTabWidget[tlStyle="Manager.TNotebook"] QTabBar::tab { @F11B padding: 9px 18px; background: @BG; color: @TEXT; border: 0; }
QTabWidget[tlStyle="Manager.TNotebook"] QTabBar::tab:selected { background: @CARD; color: @BLUE; }
QTabWidget[tlStyle="Manager.TNotebook"] QTabBar::tab:hover { background: @SOFT; }
)css");
    // Order matters where one token begins another: the longer one must come first. Were @BLUE
    // replaced before @BLUE_HOVER, the latter would turn into a colour followed by "_HOVER". @F9B
    // stands before @F9 for the same reason. @SCARD and @CARD do not clash, because the @ is part
    // of the match.
    const std::pair<const char*, QString> subs[] = {
        {"@BLUE_HOVER", TL_BRAND_BLUE_HOVER}, {"@BLUE", TL_BRAND_BLUE}, {"@BG", TL_BG},
        {"@CARD", TL_CARD},                    {"@BORDER", TL_BORDER},  {"@TEXT", TL_TEXT},
        {"@SOFT", TL_GREEN_SOFT}, {"@SMUTED", TL_SIDEBAR_MUTED}, {"@SACTIVE", TL_SIDEBAR_ACTIVE},
        {"@SCARD", TL_SIDEBAR_CARD}, {"@SIDEBAR", TL_SIDEBAR},              {"@DANGER", TL_DANGER},  {"@F9B", tl_font_css(9, true)},
        {"@F9", tl_font_css(9)},               {"@F10B", tl_font_css(10, true)},
        {"@F11B", tl_font_css(11, true)},
    };
    for (const auto& [token, value] : subs) css.replace(QString::fromLatin1(token), value);
    // The combo-box arrows lie beside the program with the other images.
    const auto theme_dir = app_paths().BRANDING_DIR.parent_path() / "theme";
    // Style sheets treat a backslash as an escape, so the path is written with forward slashes.
    // Going through UTF-8 keeps folder names with non-ASCII letters intact; the cast is needed
    // because u8string holds char8_t.
    const auto url_path = [](const std::filesystem::path& file) {
        const std::u8string text = file.generic_u8string();
        return QString::fromUtf8(reinterpret_cast<const char*>(text.data()), static_cast<qsizetype>(text.size()));
    };
    // The paths go in after the palette loop, so a folder name that happens to contain a text like
    // "@BG" is not altered by it.
    css.replace("@DISABLED_ARROW", url_path(theme_dir / "combo-arrow-disabled.png"));
    css.replace("@ARROW", url_path(theme_dir / "combo-arrow.png"));
    return css;
}

// The QApplication must exist before this call, as qApp is null until then.
void apply_theme() {
    // Fusion draws the same on every system; the default style stays when it is missing.
    if (QStyle* fusion = QStyleFactory::create("Fusion")) QApplication::setStyle(fusion);
    // This reaches widgets for which the sheet names no font, such as line edits and combo boxes.
    QApplication::setFont(tl_font(9));
    qApp->setStyleSheet(theme_style_sheet());
}

// The name must match a tlStyle selector of the sheet exactly; without a match the general rules
// for the widget's class apply. Qt evaluates property selectors while polishing, so setting the
// property alone would leave a visible widget with its old look.
void set_widget_style(QWidget* widget, const std::string& style) {
    widget->setProperty("tlStyle", QString::fromStdString(style));
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

void set_style_state(QWidget* widget, const char* property, bool on) {
    // A property never set also reads as false, so isValid tells the two apart: a first call with
    // false still writes the property, and a second one returns here. This spares a costly polish
    // when nothing changes.
    if (widget->property(property).toBool() == on && widget->property(property).isValid()) return;
    widget->setProperty(property, on);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

}  // namespace tessellor

namespace tessellor {

// This replaces the widget's whole own style sheet, so anything set there earlier is lost. With a
// null background the label is transparent and shows what lies behind it.
void style_text(QWidget* widget, const char* foreground, const char* background, double point_size, bool bold) {
    QString css = QStringLiteral("color: %1; %2").arg(QString::fromLatin1(foreground), tl_font_css(point_size, bold));
    css += background ? QStringLiteral(" background: %1;").arg(QString::fromLatin1(background))
                      : QStringLiteral(" background: transparent;");
    widget->setStyleSheet(css);
}

// Plain text format keeps characters such as < and & in a text from being read as markup. A
// wrap_px of zero or less gives an ordinary QLabel without a width limit. The parent owns the
// label.
QLabel* text_label(QWidget* parent, const std::string& text, const char* colour, const char* background,
                   double size, bool bold, int wrap_px) {
    QLabel* label = wrap_px > 0 ? new WrappedLabel(parent) : new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromStdString(text));
    style_text(label, colour, background, size, bold);
    // This is an upper limit, so a narrower layout can still make the label smaller.
    if (wrap_px > 0) label->setMaximumWidth(wrap_px);
    return label;
}

}  // namespace tessellor
