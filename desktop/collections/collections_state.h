#pragma once
// The main window's state of the collections centre. ManagerApp inherits it,
// so its fields read as app.<field>. The owner of this area declares the
// fields here, with their initial values as member initialisers (translated
// initial texts may call ui_text: the interface language is active by then).

namespace tessellor {

struct CollectionsState {};

}  // namespace tessellor
