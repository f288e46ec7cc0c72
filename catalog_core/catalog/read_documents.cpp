// The read documents. Each is written out whole, so that every one can be
// checked against Shopify's schema on its own.
#include "catalog_core/catalog/read_documents.h"

namespace tessellor {

// Takes no variables and returns a single object, so it needs no paging. In this and the other
// documents the name right after "query" is what document_operation_name extracts for error texts,
// so "query" has to stay the first word.
const char* const SHOP_QUERY = R"gql(query ManagerShopInfo {
  shop {
    id
    name
    myshopifyDomain
    primaryDomain { url host }
  }
})gql";

// Sorting by ID keeps the order steady while pages are followed, since a title or update time may
// change during the read. conditionObject is a union, so each of its types needs its own fragment;
// the category fragment asks only for __typename because a selection cannot be empty. The node
// fields are the same as in the detail and batch documents, and a field added to one belongs in
// all three if their records are to keep one shape.
const char* const COLLECTIONS_QUERY = R"gql(query ManagerCollections($first: Int!, $after: String) {
  collections(first: $first, after: $after, sortKey: ID) {
    nodes {
      id
      legacyResourceId
      title
      handle
      descriptionHtml
      updatedAt
      sortOrder
      templateSuffix
      productsCount { count precision }
      seo { title description }
      image { url altText width height }
      ruleSet {
        appliedDisjunctively
        rules {
          column
          relation
          condition
          conditionObject {
            ... on CollectionRuleTextCondition { value }
            ... on CollectionRuleMetafieldCondition { metafieldDefinition { id name namespace key } }
            ... on CollectionRuleProductCategoryCondition { __typename }
          }
        }
      }
    }
    pageInfo { hasNextPage endCursor }
  }
})gql";

// Asks only for the id and update time, the same pair that CatalogVersions maps, so changed and
// vanished collections can be found without reading full records. Such small nodes allow the
// larger SYNC_INDEX_PAGE_SIZE.
const char* const COLLECTION_SYNC_INDEX_QUERY = R"gql(query ManagerCollectionSyncIndex($first: Int!, $after: String) {
  collections(first: $first, after: $after, sortKey: ID) {
    nodes { id updatedAt }
    pageInfo { hasNextPage endCursor }
  }
})gql";

// One collection under `collection`, null when the id no longer exists. There is no connection at
// the root, so it does not suit paged_nodes.
const char* const COLLECTION_DETAIL_QUERY = R"gql(query ManagerCollectionDetail($id: ID!) {
  collection(id: $id) {
    id
    legacyResourceId
    title
    handle
    descriptionHtml
    updatedAt
    sortOrder
    templateSuffix
    productsCount { count precision }
    seo { title description }
    image { url altText width height }
    ruleSet {
      appliedDisjunctively
      rules {
        column
        relation
        condition
        conditionObject {
          ... on CollectionRuleTextCondition { value }
          ... on CollectionRuleMetafieldCondition { metafieldDefinition { id name namespace key } }
          ... on CollectionRuleProductCategoryCondition { __typename }
        }
      }
    }
  }
})gql";

// `nodes` answers with a plain list, not a connection, so there is no cursor and the caller splits
// the ids by NODES_BY_ID_LIMIT: 600 ids take three reads of 250, 250 and 100. An id of another
// type matches no fragment and comes back as an empty object.
const char* const COLLECTION_BATCH_QUERY = R"gql(query ManagerCollectionBatch($ids: [ID!]!) {
  nodes(ids: $ids) {
    ... on Collection {
      id
      legacyResourceId
      title
      handle
      descriptionHtml
      updatedAt
      sortOrder
      templateSuffix
      productsCount { count precision }
      seo { title description }
      image { url altText width height }
      ruleSet {
        appliedDisjunctively
        rules {
          column
          relation
          condition
          conditionObject {
            ... on CollectionRuleTextCondition { value }
            ... on CollectionRuleMetafieldCondition { metafieldDefinition { id name namespace key } }
            ... on CollectionRuleProductCategoryCondition { __typename }
          }
        }
      }
    }
  }
})gql";

// The null limit matters: without it Shopify stops counting products at a default ceiling and
// reports a lower bound. `precision` tells whether the count is exact.
const char* const PRODUCTS_COUNT_QUERY = R"gql(query ManagerProductsCount {
  productsCount(limit: null) { count precision }
})gql";

// `precision` separates an exact count from a lower bound, so read it before treating the count as
// a total.
const char* const COLLECTIONS_COUNT_QUERY = R"gql(query ManagerCollectionsCount {
  collectionsCount { count precision }
})gql";

// Lists which relations each rule type accepts. ruleType and the relations use the same values as
// `column` and `relation` in a collection's rules, so the two can be matched directly.
const char* const RULE_CONDITIONS_QUERY = R"gql(query ManagerRuleConditions {
  collectionRulesConditions {
    ruleType
    allowedRelations
    defaultRelation
  }
})gql";

// The core product fields, with media only as a count. Having no nested lists keeps a node cheap
// enough for PRODUCTS_PAGE_SIZE of 100. The detail and batch documents below select the same
// fields and should change along with it.
const char* const PRODUCTS_QUERY = R"gql(query ManagerProductsCore($first: Int!, $after: String) {
  products(first: $first, after: $after, sortKey: ID) {
    nodes {
      id
      legacyResourceId
      title
      handle
      status
      vendor
      productType
      tags
      totalInventory
      createdAt
      updatedAt
      descriptionHtml
      seo { title description }
      category { id name fullName }
      mediaCount { count }
    }
    pageInfo { hasNextPage endCursor }
  }
})gql";

// The product counterpart of the collection index: id and update time only, in ID order, to be
// compared with cached versions before any full record is read.
const char* const PRODUCT_SYNC_INDEX_QUERY = R"gql(query ManagerProductSyncIndex($first: Int!, $after: String) {
  products(first: $first, after: $after, sortKey: ID) {
    nodes { id updatedAt }
    pageInfo { hasNextPage endCursor }
  }
})gql";

// The same fields as a PRODUCTS_QUERY node, so a single refreshed product can take the place of
// one from the full read. `product` is null for an id that no longer exists.
const char* const PRODUCT_DETAIL_QUERY = R"gql(query ManagerProductCoreDetail($id: ID!) {
  product(id: $id) {
    id
    legacyResourceId
    title
    handle
    status
    vendor
    productType
    tags
    totalInventory
    createdAt
    updatedAt
    descriptionHtml
    seo { title description }
    category { id name fullName }
    mediaCount { count }
  }
})gql";

// The fragment is needed because `nodes` returns the general Node interface, which offers nothing
// but an id outside a typed fragment.
const char* const PRODUCT_BATCH_QUERY = R"gql(query ManagerProductCoreBatch($ids: [ID!]!) {
  nodes(ids: $ids) {
    ... on Product {
      id
      legacyResourceId
      title
      handle
      status
      vendor
      productType
      tags
      totalInventory
      createdAt
      updatedAt
      descriptionHtml
      seo { title description }
      category { id name fullName }
      mediaCount { count }
    }
  }
})gql";

// The inner media list stops at 20 and asks for no pageInfo, so mediaCount is the sign that more
// exist: a count of 27 beside 20 nodes leaves 7 to be read with PRODUCT_MEDIA_QUERY. The count
// covers every media type, while only images fill in their fields. At 40 products a page, one
// request can already bring 800 media nodes.
const char* const MEDIA_PRODUCTS_QUERY = R"gql(query ManagerMediaProducts($first: Int!, $after: String) {
  products(first: $first, after: $after, sortKey: ID) {
    nodes {
      id
      title
      updatedAt
      mediaCount { count }
      media(first: 20) {
        nodes {
          ... on MediaImage {
            id
            alt
            status
            fileStatus
            mimeType
            image { url width height }
          }
        }
      }
    }
    pageInfo { hasNextPage endCursor }
  }
})gql";

// Each product can bring 12 variants, 12 collections and 20 media, 44 nested nodes in all. A page
// of 20 products therefore asks for up to 880, and since Shopify charges by requested sizes,
// raising an inner limit calls for a smaller SEO_PRODUCTS_PAGE_SIZE. variantsCount and mediaCount
// give the full totals where the lists are cut.
const char* const SEO_PRODUCTS_QUERY = R"gql(query ManagerSeoProducts($first: Int!, $after: String) {
  products(first: $first, after: $after, sortKey: ID) {
    nodes {
      id
      legacyResourceId
      title
      handle
      status
      vendor
      productType
      tags
      totalInventory
      createdAt
      updatedAt
      descriptionHtml
      seo { title description }
      category { id name fullName }
      variantsCount { count }
      mediaCount { count }
      variants(first: 12) { nodes { id sku barcode price inventoryQuantity } }
      collections(first: 12) { nodes { id title } }
      media(first: 20) {
        nodes {
          ... on MediaImage {
            id
            alt
            status
            fileStatus
            mimeType
            image { url width height }
          }
        }
      }
    }
    pageInfo { hasNextPage endCursor }
  }
})gql";

// Repeats the node fields and inner limits of SEO_PRODUCTS_QUERY. With other limits, the same
// product would hold a different number of variants or media depending on which read fetched it.
const char* const SEO_PRODUCT_DETAIL_QUERY = R"gql(query ManagerSeoProductDetail($id: ID!) {
  product(id: $id) {
    id
    legacyResourceId
    title
    handle
    status
    vendor
    productType
    tags
    totalInventory
    createdAt
    updatedAt
    descriptionHtml
    seo { title description }
    category { id name fullName }
    variantsCount { count }
    mediaCount { count }
    variants(first: 12) { nodes { id sku barcode price inventoryQuantity } }
    collections(first: 12) { nodes { id title } }
    media(first: 20) {
      nodes {
        ... on MediaImage {
          id
          alt
          status
          fileStatus
          mimeType
          image { url width height }
        }
      }
    }
  }
})gql";

// The inner lists are multiplied by the number of ids: 250 ids would ask for up to 11000 nested
// nodes. NODES_BY_ID_LIMIT bounds only the ids, so cost may call for smaller batches here.
const char* const SEO_PRODUCT_BATCH_QUERY = R"gql(query ManagerSeoProductBatch($ids: [ID!]!) {
  nodes(ids: $ids) {
    ... on Product {
      id
      legacyResourceId
      title
      handle
      status
      vendor
      productType
      tags
      totalInventory
      createdAt
      updatedAt
      descriptionHtml
      seo { title description }
      category { id name fullName }
      variantsCount { count }
      mediaCount { count }
      variants(first: 12) { nodes { id sku barcode price inventoryQuantity } }
      collections(first: 12) { nodes { id title } }
      media(first: 20) {
        nodes {
          ... on MediaImage {
            id
            alt
            status
            fileStatus
            mimeType
            image { url width height }
          }
        }
      }
    }
  }
})gql";

// Variants carry just the id, SKU and barcode, which leaves room for 100 per product. A
// variantsCount above 100 means the list is cut, and CLEANER_PRODUCT_VARIANTS_QUERY can read it
// whole. Only one collection is requested, so the record does not show whether the product is in
// others.
const char* const CLEANER_PRODUCTS_QUERY = R"gql(query ManagerCleanerProducts($first: Int!, $after: String) {
  products(first: $first, after: $after, sortKey: ID) {
    nodes {
      id
      title
      handle
      vendor
      productType
      tags
      updatedAt
      mediaCount { count }
      collections(first: 1) { nodes { id title } }
      category { id name fullName }
      variantsCount { count }
      variants(first: 100) { nodes { id sku barcode } }
    }
    pageInfo { hasNextPage endCursor }
  }
})gql";

// Must keep the fields and the limits of 1 collection and 100 variants used by
// CLEANER_PRODUCTS_QUERY, so that a product read alone compares equal in shape to one from the
// full read.
const char* const CLEANER_PRODUCT_DETAIL_QUERY = R"gql(query ManagerCleanerProductDetail($id: ID!) {
  product(id: $id) {
    id
    title
    handle
    vendor
    productType
    tags
    updatedAt
    mediaCount { count }
    collections(first: 1) { nodes { id title } }
    category { id name fullName }
    variantsCount { count }
    variants(first: 100) { nodes { id sku barcode } }
  }
})gql";

// The batch form keeps the 100-variant limit, so compare variantsCount with the nodes received for
// each record here as well.
const char* const CLEANER_PRODUCT_BATCH_QUERY = R"gql(query ManagerCleanerProductBatch($ids: [ID!]!) {
  nodes(ids: $ids) {
    ... on Product {
      id
      title
      handle
      vendor
      productType
      tags
      updatedAt
      mediaCount { count }
      collections(first: 1) { nodes { id title } }
      category { id name fullName }
      variantsCount { count }
      variants(first: 100) { nodes { id sku barcode } }
    }
  }
})gql";

// The connection sits at product.variants, the path product_connection follows when given the
// field "variants". Its nodes match the variants inside the cleaner records, so the full list can
// replace a cut one. $first is a variable rather than a fixed number because read_page lowers it
// after a cost refusal.
const char* const CLEANER_PRODUCT_VARIANTS_QUERY =
    R"gql(query ManagerCleanerProductVariants($id: ID!, $first: Int!, $after: String) {
  product(id: $id) {
    variants(first: $first, after: $after) {
      nodes { id sku barcode }
      pageInfo { hasNextPage endCursor }
    }
  }
})gql";

// Follows the path product.media and selects the same image fields as the media lists inside the
// media and SEO records, so its nodes can stand in for theirs.
const char* const PRODUCT_MEDIA_QUERY = R"gql(query ManagerProductMedia($id: ID!, $first: Int!, $after: String) {
  product(id: $id) {
    media(first: $first, after: $after) {
      nodes {
        ... on MediaImage {
          id
          alt
          status
          fileStatus
          mimeType
          image { url width height }
        }
      }
      pageInfo { hasNextPage endCursor }
    }
  }
})gql";

// Loads a product with its options, variants, media, collections and metafields in one request.
// Variants, media and collections each start with 100 nodes and carry a pageInfo, so longer lists
// can be continued from endCursor with the three documents below. Unlike the image-only reads, id
// and mediaContentType are asked of every media type, so videos and models are identifiable too.
// Metafield references are resolved to readable names for taxonomy values and metaobjects; other
// referenced types come back as empty objects.
const char* const PRODUCT_EDITOR_DETAIL_QUERY = R"gql(query ManagerProductEditorDetail($id: ID!) {
  product(id: $id) {
    id
    legacyResourceId
    title
    handle
    status
    vendor
    productType
    tags
    totalInventory
    createdAt
    updatedAt
    descriptionHtml
    seo { title description }
    category { id name fullName }
    options {
      id
      name
      position
      values
      optionValues { id name hasVariants }
    }
    variantsCount { count }
    variants(first: 100) {
      nodes {
        id
        title
        sku
        barcode
        price
        compareAtPrice
        selectedOptions { name value }
        media(first: 20) {
          nodes {
            id
            alt
            mediaContentType
            ... on MediaImage { image { url } }
          }
        }
      }
      pageInfo { hasNextPage endCursor }
    }
    media(first: 100) {
      nodes {
        id
        alt
        mediaContentType
        ... on MediaImage { image { url } }
      }
      pageInfo { hasNextPage endCursor }
    }
    collections(first: 100) {
      nodes {
        id
        title
        handle
        ruleSet { appliedDisjunctively }
      }
      pageInfo { hasNextPage endCursor }
    }
    metafields(first: 100) {
      nodes {
        id
        namespace
        key
        value
        type
        definition {
          id
          name
          namespace
          key
          type { name }
          validations { name type value }
        }
        reference {
          ... on TaxonomyValue { id name }
          ... on Metaobject { id displayName }
        }
        references(first: 100) {
          nodes {
            ... on TaxonomyValue { id name }
            ... on Metaobject { id displayName }
          }
        }
      }
    }
  }
})gql";

// Selects the same variant fields as the editor detail, so its pages can be appended. For 130
// variants, passing the detail's endCursor as $after brings the remaining 30; a null $after starts
// again at the first and would repeat the 100 already held.
const char* const PRODUCT_EDITOR_VARIANTS_QUERY =
    R"gql(query ManagerProductEditorVariants($id: ID!, $first: Int!, $after: String) {
  product(id: $id) {
    variants(first: $first, after: $after) {
      nodes {
        id
        title
        sku
        barcode
        price
        compareAtPrice
        selectedOptions { name value }
        media(first: 20) {
          nodes {
            id
            alt
            mediaContentType
            ... on MediaImage { image { url } }
          }
        }
      }
      pageInfo { hasNextPage endCursor }
    }
  }
})gql";

// Continues the editor's media list. The fields sit outside the image fragment on purpose: moved
// inside it, a video would lose its id.
const char* const PRODUCT_EDITOR_MEDIA_QUERY =
    R"gql(query ManagerProductEditorMedia($id: ID!, $first: Int!, $after: String) {
  product(id: $id) {
    media(first: $first, after: $after) {
      nodes {
        id
        alt
        mediaContentType
        ... on MediaImage { image { url } }
      }
      pageInfo { hasNextPage endCursor }
    }
  }
})gql";

// Continues the editor's collection list. ruleSet is null for a manually filled collection, so its
// presence marks one whose members are decided by rules; appliedDisjunctively is there because an
// object needs at least one selected field.
const char* const PRODUCT_EDITOR_COLLECTIONS_QUERY =
    R"gql(query ManagerProductEditorCollections($id: ID!, $first: Int!, $after: String) {
  product(id: $id) {
    collections(first: $first, after: $after) {
      nodes {
        id
        title
        handle
        ruleSet { appliedDisjunctively }
      }
      pageInfo { hasNextPage endCursor }
    }
  }
})gql";

// Sorted by title, unlike the synchronisation reads, so the choices arrive in reading order. The
// nodes have the same fields as a product's own collections in the editor, which lets the two
// lists be matched by id.
const char* const PRODUCT_COLLECTION_CHOICES_QUERY =
    R"gql(query ManagerProductCollectionChoices($first: Int!, $after: String) {
  collections(first: $first, after: $after, sortKey: TITLE) {
    nodes {
      id
      title
      handle
      ruleSet { appliedDisjunctively }
    }
    pageInfo { hasNextPage endCursor }
  }
})gql";

// $categoryId is declared as String rather than ID because a constraint subtype takes its value as
// text. The fields cover those of `definition` in the editor's metafields, so a definition with no
// value yet can be handled like one that has a value.
const char* const CATEGORY_METAFIELD_DEFINITIONS_QUERY =
    R"gql(query ManagerCategoryMetafieldDefinitions($categoryId: String!) {
  metafieldDefinitions(ownerType: PRODUCT, first: 100, constraintSubtype: {key: "category", value: $categoryId}) {
    nodes {
      id
      name
      namespace
      key
      description
      type { name }
      validations { name type value }
    }
  }
})gql";

// `node` can return any type, so an id that is not a taxonomy category yields an empty object.
// Attributes are a union, and __typename says which shape to expect: a choice list has values, a
// measurement has key and value options, and a plain attribute has only an id. Choice values stop
// at 250, and their pageInfo shows whether more remain.
const char* const TAXONOMY_CATEGORY_ATTRIBUTES_QUERY = R"gql(query ManagerTaxonomyCategoryAttributes($id: ID!) {
  node(id: $id) {
    ... on TaxonomyCategory {
      id
      name
      fullName
      attributes(first: 100) {
        nodes {
          __typename
          ... on TaxonomyChoiceListAttribute {
            id
            name
            values(first: 250) {
              nodes { id name }
              pageInfo { hasNextPage endCursor }
            }
          }
          ... on TaxonomyMeasurementAttribute {
            id
            name
            options { key value }
          }
          ... on TaxonomyAttribute { id }
        }
      }
    }
  }
})gql";

}  // namespace tessellor
