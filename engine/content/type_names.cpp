/*
 * Supplies wording for content error messages: names for type categories, the expected form of a
 * reference, and a suggestion for a misspelt name. DidYouMean gets its suggestion from
 * NearestName, which compares edit distances.
 */
#include "engine/content/type_names.h"

#include <algorithm>
#include <cctype>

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
    default:
      return "{\"ref\": \"A/B\"} or {\"prefab\": \"path\"}";
  }
}

namespace {

char Lower(char c) {
  // The cast matters for bytes above 127: passing a negative char to std::tolower is undefined.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Edits (insert, delete, change, swap of neighbours) between `a` and `b`, case aside.
size_t Distance(std::string_view a, std::string_view b) {
  const size_t n = a.size(), m = b.size();
  // d[i][j] is the distance between the first i letters of a and the first j of b.
  std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
  for (size_t i = 0; i <= n; ++i) {
    d[i][0] = i;
  }
  for (size_t j = 0; j <= m; ++j) {
    d[0][j] = j;
  }
  for (size_t i = 1; i <= n; ++i) {
    for (size_t j = 1; j <= m; ++j) {
      const size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Swapped neighbours cost one edit instead of two changes, so "lyaer" is 1 away from
      // "layer".
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
          Lower(a[i - 2]) == Lower(b[j - 1])) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[n][m];
}

}  // namespace

std::string NearestName(std::string_view name, const std::vector<std::string>& candidates) {
  // Names in content are short: a third of the letters is about what a typo changes.
  const size_t limit = std::max<size_t>(1, name.size() / 3);
  std::string best;
  // Starting one above the limit lets a distance equal to it through: "positon" has 7 letters and
  // allows 2 edits, and "position" is 1 away.
  size_t bestDistance = limit + 1;
  for (const std::string& candidate : candidates) {
    const size_t d = Distance(name, candidate);
    // The first of equally near candidates wins. A name differing only in case has distance 0 and
    // is suggested, but an identical one is skipped.
    if (d < bestDistance && candidate != name) {
      best = candidate;
      bestDistance = d;
    }
  }
  return best;
}

std::string DidYouMean(std::string_view name, const std::vector<std::string>& candidates) {
  std::string nearest = NearestName(name, candidates);
  // With no near name the result is empty, so callers can append it unconditionally.
  return nearest.empty() ? std::string() : " (did you mean \"" + nearest + "\"?)";
}

}  // namespace engine::content_detail
