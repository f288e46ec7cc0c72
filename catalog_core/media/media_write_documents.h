#pragma once
// The image write of the apply run: one image's file name and ALT text
// ({files: [FileUpdateInput]}), sent through the store client's write channel.

namespace tessellor {

extern const char* const FILE_UPDATE_MUTATION;  // root field fileUpdate

}  // namespace tessellor
