/*
 * Holds the GraphQL texts that create and update a collection; both take one CollectionInput as
 * $input and ask for the stored collection back together with userErrors.
 */
#include "catalog_core/collections/collection_write_documents.h"

namespace tessellor {

const char* const COLLECTION_CREATE_MUTATION = R"gql(mutation ManagerCollectionCreate($input: CollectionInput!) {
  collectionCreate(input: $input) {
    collection {
      id
      title
      handle
      descriptionHtml
      sortOrder
      templateSuffix
      updatedAt
      productsCount { count }
      seo { title description }
      ruleSet { appliedDisjunctively rules { column relation condition } }
    }
    userErrors { field message }
  }
})gql";

// Selects the same collection fields as the create, so the record has one shape in both replies;
// this one adds job with its id and done flag.
const char* const COLLECTION_UPDATE_MUTATION = R"gql(mutation ManagerCollectionUpdate($input: CollectionInput!) {
  collectionUpdate(input: $input) {
    collection {
      id
      title
      handle
      descriptionHtml
      sortOrder
      templateSuffix
      updatedAt
      productsCount { count }
      seo { title description }
      ruleSet { appliedDisjunctively rules { column relation condition } }
    }
    job { id done }
    userErrors { field message }
  }
})gql";

}  // namespace tessellor
