#pragma once
// Keeps the selected record of a list while the list changes under it. The
// keeper remembers the selected record id, not a row: after a refresh, a
// filter or a sort it selects that record again while it is still shown, and
// only when it is gone selects the first shown row. The page hears of a
// selection only when the selected record changes (by the user, or because
// the record is no longer shown), so an editor beside the list never loads
// another record, or the same one again, because the list was redrawn.

#include <QObject>

#include <functional>
#include <string>

class QAbstractItemView;

namespace tessellor {

class ListProxy;

class ListSelectionKeeper : public QObject {
public:
    // changed(id): the selected record is now id ("" when nothing is shown).
    ListSelectionKeeper(QAbstractItemView* view, ListProxy* proxy, std::function<void(const std::string& id)> changed);

    const std::string& selected_id() const { return selected_; }
    // Selects the record's row when it is shown; changed() runs when the
    // record differs from the selected one. False when it is not shown.
    bool select(const std::string& id);
    // Checks the selection now instead of at the next turn of the event loop.
    void check_now();

private:
    void list_about_to_change();
    void list_changed();
    void selection_changed();
    void set_selected(const std::string& id);

    QAbstractItemView* view_;
    ListProxy* proxy_;
    std::function<void(const std::string&)> changed_;
    std::string selected_;
    bool list_changing_ = false;
    bool check_queued_ = false;
};

}  // namespace tessellor
