#pragma once
// A page that holds its place in the page order until its area builds it:
// the page banner and nothing else.

#include <string>

namespace tessellor {

class ManagerApp;

void _build_empty_page_for_app(ManagerApp& app, const std::string& title, const std::string& subtitle);

}  // namespace tessellor
