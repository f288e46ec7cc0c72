#pragma once
// The modal pick lists of the product editor: a bold prompt, an optional
// muted note, a filter entry (focused) that keeps the rows whose matching key
// (normalize_label) of their text contains the key of the filter, a list,
// and the buttons. Used to add manual collections, to pick the values of a
// category field and to choose a variant image.

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace tessellor {

struct ChoiceRow {
    std::string id;
    std::string text;
    std::string extra_key;  // a further text the filter looks in (an address); may be empty
};

struct ChoiceDialogLook {
    std::string title;
    int width = 620;
    int height = 560;
    std::string prompt;       // bold heading
    std::string note;         // muted note; empty for none
    std::string accept_text;  // the primary button
    bool several = false;     // each click marks or unmarks a row
    // A button at the left that closes the window with the empty choice
    // (accepted() true, no ids); empty for none.
    std::string clear_text;
    // Choosing with no row marked: accepted with no ids (true) or nothing (false).
    bool accept_empty = false;
    // A double click on a row chooses it.
    bool double_click_chooses = false;
};

class ChoiceDialog : public QDialog {
public:
    ChoiceDialog(QWidget* parent, const ChoiceDialogLook& look, std::vector<ChoiceRow> rows);

    // The marked ids in row order once the window closed by choosing.
    const std::vector<std::string>& chosen_ids() const { return chosen_; }
    bool accepted_choice() const { return accepted_; }
    // The rows shown now (after the filter).
    std::vector<std::string> shown_ids() const;

    QLineEdit* filter_entry = nullptr;
    QListWidget* choice_list = nullptr;
    QPushButton* accept_button = nullptr;
    QPushButton* cancel_button = nullptr;
    QPushButton* clear_button = nullptr;

    // Closes with the marked rows (nothing when none is marked and the empty
    // choice is not accepted).
    void choose();

private:
    void refill();

    ChoiceDialogLook look_;
    std::vector<ChoiceRow> rows_;
    std::vector<std::string> chosen_;
    bool accepted_ = false;
};

// Gives a list of marked rows room between its rows and marks that stand out
// (the shared pale selection is hard to tell apart when several rows are marked).
void style_marked_rows(QListWidget* list);

// Opens the dialog modally; the chosen ids, or nothing when it was closed
// without a choice.
std::optional<std::vector<std::string>> run_choice_dialog(QWidget* parent, const ChoiceDialogLook& look,
                                                          std::vector<ChoiceRow> rows);

}  // namespace tessellor
