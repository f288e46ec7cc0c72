#pragma once
// The tags centre's workbook: the export of the last fetch and the read of
// an edited workbook, which stages the rows the user changed. The file work
// runs on a worker behind the busy window; staging on the window thread.
// The page's export and read buttons call them (registered when the page is
// built).

namespace tessellor {

class ManagerApp;

void export_tags_excel(ManagerApp& app);
void import_tags_excel(ManagerApp& app);

}  // namespace tessellor
