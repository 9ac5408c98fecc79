#pragma once
// The maker's remote game list: one XML format serves the cross-promotion feed and the ad
// switch. A document looks like
//
//   <games>
//     <count id="3"/>
//     <game id="1"><promoText>…</promoText><thumbURL>…</thumbURL><Link>…</Link>
//                  <bundleId>…</bundleId><adsEnabled>…</adsEnabled></game>
//     …
//   </games>
//
// The text comes from a server, so the reader insists on what the XML parser lets pass: one
// root element, unique attribute names, nesting no deeper than a small bound (checked without
// recursion), and numbers that are whole 16-bit integers and nothing else.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ads {

/// A `count` or `game` element as the readers see it: its attributes and, for each child
/// element name, the whole text of the first child of that name (untrimmed).
class FeedNode {
 public:
  std::optional<std::string> attribute(std::string_view name) const;
  std::optional<std::string> childText(std::string_view name) const;

 private:
  friend class FeedDocument;
  std::vector<std::pair<std::string, std::string>> attributes_;
  std::vector<std::pair<std::string, std::string>> children_;
};

class FeedDocument {
 public:
  /// Deepest element nesting accepted, the root counting as 1.
  static constexpr int kMaxDepth = 32;

  /// Parses a whole document. Fails (with a reason) on text that is not well-formed XML, on a
  /// second root element, on duplicate attributes and on nesting beyond kMaxDepth. A document
  /// whose root is not `games` parses, but has no nodes.
  static std::optional<FeedDocument> parse(std::string_view text, std::string* whyNot = nullptr);

  /// Nodes of "games/count" and "games/game", in document order.
  const std::vector<FeedNode>& countNodes() const { return counts_; }
  const std::vector<FeedNode>& gameNodes() const { return games_; }
  /// The name of the root element ("games" in a document of ours).
  const std::string& rootName() const { return root_; }

 private:
  std::string root_;
  std::vector<FeedNode> counts_;
  std::vector<FeedNode> games_;
};

/// Whole decimal 16-bit integer: optional surrounding white space and sign, digits, nothing
/// else ("12abc", "", "1.0" and "40000" are refused).
std::optional<std::int16_t> toInt16(std::string_view text);

/// The game count of a document: the `id` of its `count` nodes, the last one winning. False at
/// the first `id` that is not a 16-bit number (with `count` holding what was read before it).
bool readGameCount(const std::vector<FeedNode>& countNodes, std::int32_t& count);

/// Ordinal, case-sensitive substring test, as the readers use it for bundle identifiers.
inline bool containsText(std::string_view haystack, std::string_view needle) {
  return haystack.find(needle) != std::string_view::npos;
}

}  // namespace ads
