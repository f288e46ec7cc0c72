#pragma once
// What the Media Center's list and the store-session reset tell its editor.
// After a rebuild that kept the selected image (a staging, a discard, new
// data) the score header and the status and size follow the image's new
// state, and so do the file name and ALT fields unless the user has typed
// in them. Window thread only.

namespace tessellor {

class ManagerApp;

void _media_editor_follow_record_for_app(ManagerApp& app);

// Empties the editor (the store-session reset): no image, "—" everywhere,
// the thumbnail's first text, the stage button disabled; a thumbnail still
// on its way is dropped.
void _clear_media_editor_for_app(ManagerApp& app);

}  // namespace tessellor
