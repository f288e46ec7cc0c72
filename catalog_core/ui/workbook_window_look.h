#pragma once
// The look of every window that deals with a working workbook: the brand
// palette, a blue accent strip along the top, the program's icon, and
// restyled lists, buttons, fields and frames. The windows know nothing of it:
// one process-wide hook on the title of top-level windows recognises a
// workbook window by "Excel" in its (translated) title, or by a workbook
// window among its parents, and dresses it once.
//
// Later windows need nothing more than a title: a preview titled
// "... Excel • Önizleme", a row editor ending in "• Excel Satırı", a field
// chooser or busy window with "Excel" in its title, or any dialog opened with
// one of these as its parent. A window whose content is built after its
// title is restyled on the next idle moment and again after 75 ms; one that
// adds widgets later calls polish_excel_window itself.

#include <QString>

class QWidget;

namespace tessellor::excel_ui {

// The flag (a dynamic property) of a window that has the look.
inline constexpr const char* EXCEL_UI_FLAG = "_tessellor_excel_ui";
// The dynamic property that carries a widget's workbook style name.
inline constexpr const char* EXCEL_STYLE_PROPERTY = "tlStyle";
// The object name of the accent strip.
inline constexpr const char* EXCEL_ACCENT_NAME = "tlExcelAccent";

// Installs the title hook for the whole process, once (later calls do
// nothing). Before the application object exists, the hook is installed as
// it is created. The main window is never styled.
void install_excel_dialog_autostyle();

// Gives the window the look: flag, background, styles, accent strip (4 px,
// 3 px when compact), icon, and the two polish passes. Returns the window.
QWidget* prepare_excel_window(QWidget* window, bool compact = false);

// Restyles the window and everything in it (its dialogs included) that
// belongs to a flagged window. Nothing when the window is gone.
void polish_excel_window(QWidget* window);

// True when the window has the look.
bool is_excel_window(const QWidget* window);

// The style sheet of the workbook styles (Excel.Treeview, Excel.Primary.TButton, ...).
QString excel_style_sheet();

// The decisions of the hook and the polish, for their tests.
bool _should_style(const QWidget* window, const QString& title);
bool _is_compact_title(const QString& title);
bool _is_primary_text(const QString& text);
bool _is_neutral_background(const QString& colour);

}  // namespace tessellor::excel_ui
