#include "ads/promo/feed_reader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace ads {
namespace {

// Pre-order walk without recursion: the next node after `n` within the subtree of `top`.
pugi::xml_node nextInTree(pugi::xml_node n, pugi::xml_node top, int& depth) {
  if (pugi::xml_node c = n.first_child()) {
    ++depth;
    return c;
  }
  while (n && n != top) {
    if (pugi::xml_node s = n.next_sibling()) return s;
    n = n.parent();
    --depth;
  }
  return {};
}

bool isText(pugi::xml_node n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; }

// The whole text content of an element: every text and CDATA node below it, in order.
std::string innerText(pugi::xml_node element) {
  std::string out;
  int depth = 0;
  for (pugi::xml_node n = nextInTree(element, element, depth); n; n = nextInTree(n, element, depth)) {
    if (isText(n)) out += n.value();
  }
  return out;
}

bool hasDuplicateAttributes(pugi::xml_node element) {
  std::vector<std::string_view> names;
  for (pugi::xml_attribute a : element.attributes()) names.emplace_back(a.name());
  if (names.size() < 2) return false;
  std::sort(names.begin(), names.end());
  return std::adjacent_find(names.begin(), names.end()) != names.end();
}

// What the XML parser does not check: exactly one root element, no text beside it, unique
// attribute names, bounded depth.
bool checkStructure(const pugi::xml_document& doc, std::string* whyNot) {
  auto fail = [&](const char* why) {
    if (whyNot) *whyNot = why;
    return false;
  };
  int roots = 0;
  for (pugi::xml_node n : doc.children()) {
    if (n.type() == pugi::node_element) ++roots;
    else if (isText(n)) return fail("text outside the root element");
  }
  if (roots != 1) return fail(roots == 0 ? "no root element" : "more than one root element");

  // Every node below the document, top-level ones at depth 1.
  int depth = 0;
  for (pugi::xml_node n = nextInTree(doc, doc, depth); n; n = nextInTree(n, doc, depth)) {
    if (n.type() != pugi::node_element) continue;
    if (depth > FeedDocument::kMaxDepth) return fail("elements nested too deep");
    if (hasDuplicateAttributes(n)) return fail("duplicate attribute");
  }
  return true;
}

}  // namespace

std::optional<std::string> FeedNode::attribute(std::string_view name) const {
  for (const auto& [k, v] : attributes_) {
    if (k == name) return v;
  }
  return std::nullopt;
}

std::optional<std::string> FeedNode::childText(std::string_view name) const {
  for (const auto& [k, v] : children_) {
    if (k == name) return v;
  }
  return std::nullopt;
}

std::optional<FeedDocument> FeedDocument::parse(std::string_view text, std::string* whyNot) {
  // Parsed as a fragment so that text and elements beside the root stay visible to
  // checkStructure instead of being dropped.
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_auto);
  if (!parsed) {
    if (whyNot) *whyNot = parsed.description();
    return std::nullopt;
  }
  if (!checkStructure(doc, whyNot)) return std::nullopt;

  FeedDocument out;
  pugi::xml_node root = doc.document_element();
  out.root_ = root.name();
  if (std::strcmp(root.name(), "games") != 0) return out;  // another root selects nothing
  for (pugi::xml_node child : root.children()) {
    if (child.type() != pugi::node_element) continue;
    std::vector<FeedNode>* list = nullptr;
    if (std::strcmp(child.name(), "count") == 0) list = &out.counts_;
    else if (std::strcmp(child.name(), "game") == 0) list = &out.games_;
    else continue;
    FeedNode node;
    for (pugi::xml_attribute a : child.attributes()) node.attributes_.emplace_back(a.name(), a.value());
    for (pugi::xml_node field : child.children()) {
      if (field.type() != pugi::node_element) continue;
      if (node.childText(field.name())) continue;  // the first child of a name wins
      node.children_.emplace_back(field.name(), innerText(field));
    }
    list->push_back(std::move(node));
  }
  return out;
}

bool readGameCount(const std::vector<FeedNode>& countNodes, std::int32_t& count) {
  for (const FeedNode& node : countNodes) {
    const auto value = toInt16(node.attribute("id").value_or(""));
    if (!value) return false;
    count = *value;
  }
  return true;
}

std::optional<std::int16_t> toInt16(std::string_view text) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (negative) value = -value;
  if (value < INT16_MIN || value > INT16_MAX) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

}  // namespace ads
