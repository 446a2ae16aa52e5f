#include "roamr-data/sources/osm/osm_import.h"

// GCC sees a strlen past an empty buffer in libosmium's area builder, where the inlined code only
// copies the tags of an existing object.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <osmium/area/assembler.hpp>
#include <osmium/area/multipolygon_manager.hpp>
#include <osmium/handler.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/osm/area.hpp>
#include <osmium/osm/location.hpp>
#include <osmium/osm/node.hpp>
#include <osmium/osm/relation.hpp>
#include <osmium/osm/way.hpp>
#include <osmium/visitor.hpp>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "roamr-data/base/ascii_case.h"
#include "roamr-data/base/input_kind.h"
#include "roamr-data/base/input_source.h"
#include "roamr-data/base/progress_line.h"
#include "roamr-data/base/text_conversion.h"
#include "roamr-data/base/tool_message.h"
#include "roamr-data/base/vocabulary.h"
#include "roamr-data/compose/osm_geometry.h"
#include "roamr-data/compose/osm_import_tally.h"
#include "roamr-data/compose/osm_place_set.h"
#include "roamr-data/files/output_file.h"
#include "roamr-data/sources/osm/long_value_cut.h"

namespace wayfarlex::data {
namespace {

using ObjectId = osmium::object_id_type;
using Assembler = osmium::area::Assembler;
using AreaManager = osmium::area::MultipolygonManager<Assembler>;

// Whether a location lies on the equator or the prime meridian, where no place of the 50 states
// and DC is: what the reader makes of a coordinate whose exponent it cannot hold (1e308 comes
// out as 0), which would place the listing where it was never given.
bool onZeroLine(const osmium::Location& location) { return location.x() == 0 || location.y() == 0; }

OsmTagLookup lookupIn(const osmium::TagList& tags) {
  return [&tags](std::string_view key) -> std::optional<std::string_view> {
    for (const osmium::Tag& tag : tags) {
      if (key == tag.key()) return std::string_view(tag.value());
    }
    return std::nullopt;
  };
}

bool hasCandidateTag(const osmium::TagList& tags) {
  return std::any_of(tags.begin(), tags.end(), [](const osmium::Tag& tag) {
    return isOsmCandidateTag(tag.key(), tag.value());
  });
}

// The state a boundary=administrative, admin_level=4 outline stands for, by its ISO3166-2 code;
// nullopt for every other object, and for the provinces and territories outside the 50 and DC.
std::optional<std::string> stateOfBoundary(const osmium::TagList& tags) {
  const char* boundary = tags.get_value_by_key("boundary");
  const char* level = tags.get_value_by_key("admin_level");
  const char* code = tags.get_value_by_key("ISO3166-2");
  if (boundary == nullptr || level == nullptr || code == nullptr ||
      std::strcmp(boundary, "administrative") != 0 || std::strcmp(level, "4") != 0) {
    return std::nullopt;
  }
  const std::string_view text(code);
  if (text.size() != 5 || !text.starts_with("US-") || !isStateCode(text.substr(3))) {
    return std::nullopt;
  }
  return std::string(text.substr(3));
}

bool isAreaRelation(const osmium::Relation& relation) {
  const char* type = relation.tags().get_value_by_key("type");
  return type != nullptr &&
         (std::strcmp(type, "multipolygon") == 0 || std::strcmp(type, "boundary") == 0);
}

// A sorted set of object ids walked in the file's order: an extract holds each kind of object
// by rising id, so a cursor that only moves forward finds each in constant time on average.
class IdCursor {
 public:
  explicit IdCursor(const std::vector<ObjectId>& ids) : ids_(ids) {}

  // The position of `id` among the ids, or npos.
  size_t find(ObjectId id) {
    if (cursor_ > 0 && cursor_ <= ids_.size() && id < ids_[cursor_ - 1]) {
      cursor_ = static_cast<size_t>(std::lower_bound(ids_.begin(), ids_.end(), id) - ids_.begin());
    }
    while (cursor_ < ids_.size() && ids_[cursor_] < id) ++cursor_;
    if (cursor_ < ids_.size() && ids_[cursor_] == id) return cursor_++;
    return npos;
  }

  static constexpr size_t npos = static_cast<size_t>(-1);

 private:
  const std::vector<ObjectId>& ids_;
  size_t cursor_ = 0;
};

void sortUnique(std::vector<ObjectId>& ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

Outline outlineOf(const osmium::Area& area) {
  std::vector<OutlineRing> rings;
  const auto ringOf = [](const osmium::NodeRefList& refs, bool hole) {
    OutlineRing ring;
    ring.hole = hole;
    ring.points.reserve(refs.size());
    for (const osmium::NodeRef& ref : refs) {
      ring.points.push_back({ref.location().lon(), ref.location().lat()});
    }
    return ring;
  };
  for (const osmium::OuterRing& outer : area.outer_rings()) {
    rings.push_back(ringOf(outer, false));
    for (const osmium::InnerRing& inner : area.inner_rings(outer)) {
      rings.push_back(ringOf(inner, true));
    }
  }
  return Outline(rings);
}

// How a file holds its objects: all nodes, then all ways, then all relations, as extracts do;
// or in any order, as some query tools write them (the ways of a result before their nodes).
enum class ObjectOrder { kByType, kAny };

// Thrown when a file said to hold its objects by type holds a node after a way.
struct NotInTypeOrder {};

// The import of one file: three readings of it. The first takes the relations whose outlines
// are wanted (places and state boundaries), the second the ways whose nodes those and the
// tagged ways need, and the third the locations of just those nodes, the tagged nodes and the
// ways, with the outlines put together as their last way goes by. Memory grows with what is
// kept, not with the size of the file. A file in any order is read four times: its nodes, then
// its ways, on their own.
class FileImport {
 public:
  // `format` is osmium's name of the file's format, or empty when its name tells.
  FileImport(const std::filesystem::path& input, const std::string& format, ObjectOrder order,
             OsmImportTally& tally, ImportSummary& summary, ProgressLine& progress,
             int64_t placesBefore, const std::set<std::pair<OsmObjectKind, int64_t>>& read)
      : file_(input.string(), format),
        order_(order),
        tally_(tally),
        summary_(summary),
        read_(read),
        progress_(progress),
        placesBefore_(placesBefore),
        manager_(Assembler::config_type{}, areaFilter()) {}

  std::vector<OsmPlace> run() {
    readRelations();
    readWays();
    readNodesAndWays();
    finishPendingWays();
    // Read, though no outline came of them.
    const int64_t unassembled = static_cast<int64_t>(keptRelations_.size()) - relationAreas_;
    summary_.countRead(unassembled);
    summary_.leaveOut(LeftOut::kNoOutline, unassembled);
    return finishedPlaces(places_, tally_, summary_);
  }

  StateBoundaries takeStates() { return places_.takeStates(); }

  // The third reading's handler: locations of the needed nodes, places of the tagged nodes,
  // and the locations of the needed ways' nodes filled in for the outline assembler.
  class Reading : public osmium::handler::Handler {
   public:
    using Assembling = std::remove_reference_t<decltype(std::declval<AreaManager&>().handler())>;

    Reading(FileImport& import, Assembling& assembling)
        : import_(import),
          assembling_(assembling),
          nodeCursor_(import.nodeIds_),
          wayCursor_(import.wayIds_) {}

    void node(const osmium::Node& node) {
      if (sawWay_) throw NotInTypeOrder{};
      ++import_.tally_.nodes;
      if (const size_t at = nodeCursor_.find(node.id()); at != IdCursor::npos) {
        import_.locations_[at] = node.location();
      }
      if (!node.tags().empty() && hasCandidateTag(node.tags())) import_.addNode(node);
    }

    void way(osmium::Way& way) {
      sawWay_ = true;
      ++import_.tally_.ways;
      if (wayCursor_.find(way.id()) == IdCursor::npos) return;
      for (osmium::NodeRef& ref : way.nodes()) ref.set_location(import_.locationOf(ref.ref()));
      if (hasCandidateTag(way.tags())) import_.addWay(way);
      // Only the ways with locations go to the assembler, which would try every closed way.
      assembling_.way(way);
    }

   private:
    FileImport& import_;
    Assembling& assembling_;
    IdCursor nodeCursor_;
    IdCursor wayCursor_;
    bool sawWay_ = false;
  };

 private:
  // The assembler makes areas of closed ways only with one of these keys; which of them become
  // places is decided by the table when they come out.
  static osmium::TagsFilter areaFilter() {
    osmium::TagsFilter filter{false};
    std::set<std::string_view> keys;
    for (const OsmSubjectRow& row : osmSubjectRows()) keys.insert(row.key);
    for (const std::string_view key : keys)
      filter.add_rule(true, osmium::TagMatcher{std::string(key)});
    return filter;
  }

  // The three readings share one progress line: its total is three times the file's size.
  void report(int pass, const osmium::io::Reader& reader) {
    const auto size = static_cast<uint64_t>(reader.file_size());
    progress_.advance(
        static_cast<uint64_t>(pass) * size + std::min<uint64_t>(reader.offset(), size),
        placesBefore_ + static_cast<int64_t>(places_.size()));
  }

  void readRelations() {
    osmium::io::Reader reader{file_, osmium::osm_entity_bits::relation};
    while (osmium::memory::Buffer buffer = reader.read()) {
      for (const osmium::Relation& relation : buffer.select<osmium::Relation>()) {
        ++tally_.relations;
        if (!isAreaRelation(relation)) continue;
        if (std::optional<std::string> state = stateOfBoundary(relation.tags())) {
          stateRelations_.emplace(relation.id(), std::move(*state));
        } else if (hasCandidateTag(relation.tags())) {
          const ComposedListing listing = osmListing(lookupIn(relation.tags()), scratch_);
          if (listing.leftOut) {
            summary_.countRead();
            summary_.leaveOut(*listing.leftOut);
            continue;
          }
          keptRelations_.insert(relation.id());
        } else {
          continue;
        }
        manager_.relation(relation);
        for (const osmium::RelationMember& member : relation.members()) {
          if (member.type() == osmium::item_type::way) wayIds_.push_back(member.ref());
        }
      }
      report(0, reader);
    }
    reader.close();
    manager_.prepare_for_lookup();
  }

  void readWays() {
    sortUnique(wayIds_);
    std::vector<ObjectId> tagged;
    {
      osmium::io::Reader reader{file_, osmium::osm_entity_bits::way};
      IdCursor members(wayIds_);
      while (osmium::memory::Buffer buffer = reader.read()) {
        for (const osmium::Way& way : buffer.select<osmium::Way>()) {
          const bool member = members.find(way.id()) != IdCursor::npos;
          const bool kept =
              hasCandidateTag(way.tags()) && !osmListing(lookupIn(way.tags()), scratch_).leftOut;
          if (!member && !kept) continue;
          if (kept) tagged.push_back(way.id());
          for (const osmium::NodeRef& ref : way.nodes()) nodeIds_.push_back(ref.ref());
        }
        report(1, reader);
      }
      reader.close();
    }
    wayIds_.insert(wayIds_.end(), tagged.begin(), tagged.end());
    sortUnique(wayIds_);
    sortUnique(nodeIds_);
    locations_.assign(nodeIds_.size(), osmium::Location{});
  }

  void readNodesAndWays() {
    auto& assembling = manager_.handler([this](osmium::memory::Buffer&& areas) {
      for (const osmium::Area& area : areas.select<osmium::Area>()) addArea(area);
    });
    Reading reading(*this, assembling);
    const auto readAll = [&](osmium::osm_entity_bits::type entities) {
      osmium::io::Reader reader{file_, entities};
      while (osmium::memory::Buffer buffer = reader.read()) {
        osmium::apply(buffer, reading);
        assembling.flush();
        report(2, reader);
      }
      reader.close();
    };
    if (order_ == ObjectOrder::kByType) {
      readAll(osmium::osm_entity_bits::node | osmium::osm_entity_bits::way);
    } else {
      readAll(osmium::osm_entity_bits::node);
      readAll(osmium::osm_entity_bits::way);
    }
    assembling.flush();
  }

  osmium::Location locationOf(ObjectId id) const {
    const auto at = std::lower_bound(nodeIds_.begin(), nodeIds_.end(), id);
    if (at == nodeIds_.end() || *at != id) return osmium::Location{};
    return locations_[static_cast<size_t>(at - nodeIds_.begin())];
  }

  std::optional<OsmPlace> placeFrom(const osmium::TagList& tags, GeoPoint point, OsmObjectKind kind,
                                    ObjectId id) {
    ImportSummary placeCounts;
    std::optional<OsmPlace> place = osmPlaceFrom(lookupIn(tags), point, kind, id, placeCounts);
    // A place an earlier file gave is left out with nothing it would have changed counted.
    if (place && id >= 0 && read_.contains({kind, id})) {
      summary_.countRead();
      summary_.leaveOut(LeftOut::kRepeated);
      return std::nullopt;
    }
    summary_.add(placeCounts);
    return place;
  }

  void addNode(const osmium::Node& node) {
    // Weighed first, so that a node off the globe is counted only when it would be a place.
    const osmium::Location location = node.location();
    const bool located = location.valid() && !onZeroLine(location);
    const GeoPoint point = located ? GeoPoint{location.lon(), location.lat()} : GeoPoint{};
    std::optional<OsmPlace> place = placeFrom(node.tags(), point, OsmObjectKind::kNode, node.id());
    if (!place) return;
    if (!located) {
      summary_.leaveOut(location.is_undefined() ? LeftOut::kNoCoordinates
                                                : LeftOut::kBadCoordinates);
      return;
    }
    places_.add(std::move(*place));
  }

  // A way that is not closed is placed at its middle node; a closed one waits for its outline,
  // placed at its first node in case the outline cannot be made (it crosses itself, or folds
  // back on itself as 1-2-1).
  void addWay(const osmium::Way& way) {
    const osmium::WayNodeList& nodes = way.nodes();
    const bool closed = nodes.size() > 2 && nodes.is_closed();
    std::optional<OsmPlace> place = placeFrom(way.tags(), {}, OsmObjectKind::kWay, way.id());
    if (!place) return;
    // A way cut off at the edge of an extract lacks some of its nodes: the one nearest the
    // middle that the file holds.
    osmium::Location location;
    const auto usable = [](const osmium::Location& at) { return at.valid() && !onZeroLine(at); };
    const size_t middle = closed ? 0 : nodes.size() / 2;
    for (size_t distance = 0; distance < nodes.size() && !usable(location); ++distance) {
      if (middle + distance < nodes.size()) location = nodes[middle + distance].location();
      if (!usable(location) && distance > 0 && distance <= middle) {
        location = nodes[middle - distance].location();
      }
    }
    if (!usable(location)) {
      summary_.leaveOut(LeftOut::kNoOutline);
      return;
    }
    place->point = {location.lon(), location.lat()};
    if (closed) {
      pendingWays_.emplace(way.id(), std::move(*place));
    } else {
      places_.add(std::move(*place));
    }
  }

  void addArea(const osmium::Area& area) {
    const ObjectId id = area.orig_id();
    // An outline the assembler cannot make (open, crossing itself, without area) comes as an
    // area without rings, whose centre would be 0,0.
    const bool usable = area.num_rings().first > 0;
    std::optional<OsmPlace> place;
    if (area.from_way()) {
      if (!usable) return;  // the way stays at its first node
      const auto pending = pendingWays_.find(id);
      if (pending == pendingWays_.end()) return;  // only part of a relation's outline
      place = std::move(pending->second);
      pendingWays_.erase(pending);
    } else if (const auto state = stateRelations_.find(id); state != stateRelations_.end()) {
      if (!usable) return;
      places_.addState(state->second, outlineOf(area));
      return;
    } else if (keptRelations_.contains(id)) {
      ++relationAreas_;
      if (!usable) {
        summary_.countRead();
        summary_.leaveOut(LeftOut::kBadOutline);
        return;
      }
      place = placeFrom(area.tags(), {}, OsmObjectKind::kRelation, id);
    }
    if (!place) return;
    place->outline = outlineOf(area);
    place->point = place->outline->placePoint();
    places_.add(std::move(*place));
  }

  void finishPendingWays() {
    for (auto& [id, place] : pendingWays_) places_.add(std::move(place));
    pendingWays_.clear();
  }

  osmium::io::File file_;
  ObjectOrder order_;
  OsmImportTally& tally_;
  ImportSummary& summary_;
  const std::set<std::pair<OsmObjectKind, int64_t>>& read_;
  ProgressLine& progress_;
  int64_t placesBefore_;
  ImportSummary scratch_;  // for tags weighed before the reading that counts them
  AreaManager manager_;
  std::map<ObjectId, std::string> stateRelations_;
  std::set<ObjectId> keptRelations_;
  int64_t relationAreas_ = 0;
  std::vector<ObjectId> wayIds_;   // ways whose nodes are needed
  std::vector<ObjectId> nodeIds_;  // nodes whose locations are needed
  std::vector<osmium::Location> locations_;
  std::map<ObjectId, OsmPlace> pendingWays_;
  OsmPlaceSet places_;
};

}  // namespace

namespace {

std::pair<OsmObjectKind, ObjectId> objectKey(const OsmPlace& place) {
  return {place.kind, place.id};
}

// The reader's format, told by the file's first bytes: a file saved without its suffix reads as
// well. Empty, for the reader to go by the name, when the bytes say nothing it knows.
std::string formatOf(std::istream& probe) {
  std::string start(size_t{1} << 16, '\0');
  probe.read(start.data(), static_cast<std::streamsize>(start.size()));
  start.resize(static_cast<size_t>(probe.gcount()));
  switch (detectInput(start).kind) {
    case InputKind::kOsmPbf:
      return "pbf";
    case InputKind::kOsmXml:
      return "osm";
    case InputKind::kGzip:
      return "osm.gz";
    case InputKind::kBzip2:
      return "osm.bz2";
    default:
      return "";
  }
}

}  // namespace

bool isOsmPath(const std::filesystem::path& path) {
  const std::string name = inLowerCase(path.filename().string());
  for (const std::string_view ending :
       {".osm", ".osm.pbf", ".pbf", ".osm.bz2", ".osm.gz", ".osc"}) {
    if (name.ends_with(ending)) return true;
  }
  return false;
}

OsmFiles::OsmFiles(ListingSink& sink, ImportSummary& summary, std::ostream& err, bool showProgress)
    : sink_(sink), summary_(summary), err_(err), showProgress_(showProgress) {}

OsmFiles::~OsmFiles() = default;

std::optional<std::string> osmInputRefusal(const std::filesystem::path& input) {
  if (input == "-") {
    return "-: an OpenStreetMap file is read more than once, so not from standard input; save "
           "it to a file first";
  }
  return inputFileRefusal(input,
                          "an OpenStreetMap file is read more than once, so only a regular file; "
                          "save it to a file first");
}

bool OsmFiles::read(const std::filesystem::path& input) {
  if (const std::optional<std::string> refusal = osmInputRefusal(input)) {
    err_ << kTool << *refusal << '\n';
    return false;
  }
  std::error_code sizeError;
  const uintmax_t size = std::filesystem::file_size(input, sizeError);
  std::ifstream probe(input, std::ios::binary);
  if (!probe || sizeError) {
    err_ << kTool << input.string()
         << ": cannot open: " << (sizeError ? sizeError.message() : std::strerror(errno)) << '\n';
    return false;
  }
  const std::string fileFormat = formatOf(probe);
  probe.close();
  if (progress_) {
    progress_->restart(input.string(), 3 * static_cast<uint64_t>(size));
  } else {
    progress_.emplace(err_, showProgress_, input.string(), 3 * static_cast<uint64_t>(size));
  }
  std::vector<OsmPlace> places;
  StateBoundaries states;
  const OsmImportTally before = tally_;
  const ImportSummary summaryBefore = summary_;
  const auto readFile = [&](const std::filesystem::path& file, const std::string& format) {
    try {
      FileImport import(file, format, ObjectOrder::kByType, tally_, summary_, *progress_,
                        summary_.written(), read_);
      places = import.run();
      states = import.takeStates();
    } catch (const NotInTypeOrder&) {
      tally_ = before;
      summary_ = summaryBefore;
      FileImport import(file, format, ObjectOrder::kAny, tally_, summary_, *progress_,
                        summary_.written(), read_);
      places = import.run();
      states = import.takeStates();
    }
  };
  try {
    try {
      readFile(input, fileFormat);
    } catch (const std::length_error&) {
      // A value longer than the reader takes stops it; in XML it can be cut in a copy.
      if (osmium::io::File(input.string(), fileFormat).format() != osmium::io::file_format::xml) {
        throw;
      }
      tally_ = before;
      summary_ = summaryBefore;
      OutputFile copy(std::filesystem::temp_directory_path() / "roamr-data-cut.osm");
      const int64_t cut = copyWithLongValuesCut(input, copy);
      readFile(copy.temporaryPath(), "osm");
      summary_.change(Change::kTagValueCut, cut);
    }
  } catch (const std::exception& e) {
    progress_->clear();
    // The decompressors' own words ("read failed: -7") say nothing of the file.
    const bool compressed = dynamic_cast<const osmium::gzip_error*>(&e) != nullptr ||
                            dynamic_cast<const osmium::bzip2_error*>(&e) != nullptr;
    err_ << kTool << input.string()
         << ": cannot read: " << (compressed ? "the file is truncated or damaged (" : "")
         << printableText(e.what(), 200) << (compressed ? ")" : "") << '\n';
    return false;
  }
  sink_.addStateBoundaries(std::move(states));
  for (OsmPlace& place : places) {
    // A negative id is an editor's own, local to its file: never the same object as another
    // file's.
    if (place.id >= 0 && !read_.insert(objectKey(place)).second) {
      summary_.leaveOut(LeftOut::kRepeated);
      continue;
    }
    sink_.add(std::move(place.fields), place.point);
  }
  progress_->clear();
  const int64_t boundaries = tally_.stateBoundaries - before.stateBoundaries;
  err_ << kTool << input.string() << ": " << groupedNumber(tally_.nodes - before.nodes)
       << " nodes, " << groupedNumber(tally_.ways - before.ways) << " ways, "
       << groupedNumber(tally_.relations - before.relations) << " relations, state boundaries "
       << groupedNumber(boundaries) << '\n';
  return true;
}

}  // namespace wayfarlex::data
