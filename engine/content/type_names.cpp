/*
 * Supplies the fixed wording that error messages use for type categories and for the written form
 * of references, as string literals the caller need not free.
 */
#include "engine/content/type_names.h"

namespace engine::content_detail {

const char* CategoryName(TypeCategory category) {
  switch (category) {
    case TypeCategory::Component:
      return "a component type";
    case TypeCategory::Record:
      return "a record type";
    case TypeCategory::Asset:
      return "an asset type";
  }
  return "a type";
}

const char* RefForm(FieldKind kind) {
  switch (kind) {
    case FieldKind::AssetRef:
      return "{\"asset\": \"folder/name\"}";
    case FieldKind::ComponentRef:
    case FieldKind::ComponentRefList:
      return "{\"ref\": \"A/B\", \"component\": \"Type\"} or {\"prefab\": \"path\", \"component\": "
             "\"Type\"}";
    // Object and transform references share this form, since both name just an object.
    default:
      return "{\"ref\": \"A/B\"} or {\"prefab\": \"path\"}";
  }
}

}  // namespace engine::content_detail
