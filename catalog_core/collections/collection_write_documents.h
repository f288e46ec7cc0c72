#pragma once
// The two collection writes of the apply run, sent through the store
// client's write channel with {input: CollectionInput}.

namespace tessellor {

extern const char* const COLLECTION_CREATE_MUTATION;  // root field collectionCreate
extern const char* const COLLECTION_UPDATE_MUTATION;  // root field collectionUpdate

}  // namespace tessellor
