#pragma once
// Widgets whose texts are translated when they are created: feature code
// passes Turkish source phrases or message keys and these factories show them
// in the interface language (ui_text). Text set later is the caller's to
// translate. Labels show plain text only, never rich text.

#include "desktop/shell/observable.h"

#include <functional>
#include <string>
#include <vector>

class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace tessellor {

QLabel* make_label(QWidget* parent, const std::string& text);
// style: a named style of the theme ("Primary.TButton", "Danger.TButton"), or empty.
QPushButton* make_button(QWidget* parent, const std::string& text, std::function<void()> command = {},
                         const std::string& style = {});
QCheckBox* make_checkbutton(QWidget* parent, const std::string& text);
// The label frame: a caption over its content (style "Card.TLabelframe" for a white card).
QGroupBox* make_label_frame(QWidget* parent, const std::string& text, const std::string& style = {});

// Adds a tab with its text translated; returns the tab's index.
int add_tab(QTabWidget* notebook, QWidget* page, const std::string& text);
// Sets a column heading with its text translated.
void set_heading(QTreeWidget* tree, int column, const std::string& text);
void set_heading(QAbstractItemModel* model, int column, const std::string& text);

// A read-only or editable combo box with every item translated. With a
// variable, the box shows and sets its value; the variable's non-empty value
// is translated once, at construction.
QComboBox* make_combobox(QWidget* parent, const std::vector<std::string>& values, TextVar* textvariable = nullptr,
                         bool readonly = true);
// Replaces the items, each translated (the "values" option changed).
void combobox_set_values(QComboBox* combo, const std::vector<std::string>& values);

std::vector<std::string> translate_values(const std::vector<std::string>& values);

}  // namespace tessellor
