#pragma once
// The data folder at start: what an earlier run left is put right before
// anything reads it.

namespace tessellor {

// When the data root exists: the data root and the data folder become
// readable only by the user, as do the files directly inside the data folder
// (earlier versions wrote them readable by all), and the temporary files of
// interrupted saves (encrypted tokens among them) are removed from the data
// folder and its subfolders. Creates nothing; never throws.
void prepare_data_folder() noexcept;

}  // namespace tessellor
