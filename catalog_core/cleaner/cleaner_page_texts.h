#pragma once
// The texts the cleaner page shows for a finding: its group (what the user
// can do about it), titles, field labels, the list title and the detail
// card's explanation, all in the interface language. Callable from any thread.

#include "catalog_core/cleaner/cleaner_finding.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tessellor {

namespace cleaner_group {
inline constexpr std::string_view BULK = "bulk";      // a suggested target exists: every row preselected
inline constexpr std::string_view CHOICE = "choice";  // the user chooses the value or category
inline constexpr std::string_view REVIEW = "review";  // shown for review; no fix can be staged
}  // namespace cleaner_group

// The groups in the order the list shows them.
inline constexpr std::array<std::string_view, 3> CLEANER_GROUPS = {cleaner_group::BULK, cleaner_group::CHOICE,
                                                                   cleaner_group::REVIEW};

// The group of a finding, decided by its code (a fixable finding of another
// code: choice when it requires a choice, else bulk).
std::string_view _cleaner_group_key(const CleanerFinding& finding);
// The group's label, action hint and list-column action; an unknown group
// takes the review texts (the action label too).
std::string _cleaner_group_label(std::string_view group);
std::string _cleaner_group_description(std::string_view group);
std::string _cleaner_action_label(std::string_view group);

// The finding's title and explanation with its params filled.
std::string _cleaner_title(const CleanerFinding& finding);
std::string _cleaner_detail(const CleanerFinding& finding);
// The label of a record field ("vendor", "productType", ...; others the general label).
std::string _cleaner_field_label(std::string_view field);
// The title of the finding's row in the issue list ("—" for a missing text, 0 for a missing count).
std::string _cleaner_list_title(const CleanerFinding& finding);
// "product" when the finding names no entity type.
std::string_view _cleaner_entity_type(const CleanerFinding& finding);

// The detail card's explanation: the detail text; the competing forms when
// the finding has any; the hint of its group (choice, review); and, when
// `staged` of its records already have a staged change of the finding's
// field, a line saying so (a fix staged now builds on or replaces it).
std::string cleaner_card_detail(const CleanerFinding& finding, std::size_t staged = 0);

}  // namespace tessellor
