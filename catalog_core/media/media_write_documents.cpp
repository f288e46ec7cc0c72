/*
 * Holds the GraphQL mutation that updates files and asks for their new state along with any user
 * errors.
 */
#include "catalog_core/media/media_write_documents.h"

namespace tessellor {

const char* const FILE_UPDATE_MUTATION = R"gql(mutation ManagerFileUpdate($files: [FileUpdateInput!]!) {
  fileUpdate(files: $files) {
    files { id alt fileStatus }
    userErrors { field message code }
  }
})gql";

}  // namespace tessellor
