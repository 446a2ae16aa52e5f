/*
 * Builds a single HTML page with a map, a card for one listing and a table that sorts. write()
 * only gathers, in memory, a dot and a table row for each listing; end() puts the page together,
 * because the map stands before the table and needs all the dots. The script in the page ties
 * dots, rows and card together through the listing's index, and reads the card's text from the
 * table cells by position.
 */
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "roamr-data/base/markup_text.h"
#include "roamr-data/export/content_hash.h"
#include "roamr-data/export/export_format.h"
#include "roamr-data/export/map_picture.h"
#include "roamr-data/export/writer_text.h"

namespace wayfarlex::data {
namespace {

// The script uses some of these names too: "on" marks the pinned dot and its row, "dot" is what it
// listens for, and "n" on a heading makes that column sort by value. Rename one here and the
// script and the markup must follow.
constexpr std::string_view kStyle = R"(
body{margin:0;font:14px/1.4 sans-serif;color:#222;background:#fff}
#map{position:relative;width:960px}
#map>svg{display:block}
.dot{cursor:pointer}
.dot:hover,.dot.on{stroke:#000;stroke-width:2.5}
#card{position:absolute;top:48px;right:8px;width:300px;background:#fff;border:1px solid #888;
padding:6px 10px;box-shadow:0 2px 6px rgba(0,0,0,.3)}
#card h2{margin:0 0 4px;font-size:15px}
#card p{margin:2px 0}
[hidden]{display:none!important}
table{border-collapse:collapse;margin:8px}
th,td{border-bottom:1px solid #ddd;padding:3px 8px;text-align:left;vertical-align:top}
th{cursor:pointer;background:#f2f2f2;user-select:none}
th[aria-sort=ascending]::after{content:" \25B2"}
th[aria-sort=descending]::after{content:" \25BC"}
td.n{text-align:right}
tr.on{background:#fff3c4}
)";

// Reads the listings from the table itself, so each listing's text is in the page once.
constexpr std::string_view kScript = R"(
(function () {
  'use strict';
  var body = document.querySelector('#listings tbody');
  var rows = Array.prototype.slice.call(body.rows);
  var dots = Array.prototype.slice.call(document.querySelectorAll('.dot'));
  var card = document.getElementById('card');
  var pinned = -1;
  function add(tag, text) {
    var e = document.createElement(tag);
    e.textContent = text;
    card.appendChild(e);
  }
  function show(i) {
    var c = rows[i].cells;
    var text = function (k) { return k < c.length ? c[k].textContent : ''; };
    card.replaceChildren();
    add('h2', text(0));
    var town = [text(2), text(3)].filter(Boolean).join(', ');
    var address = [text(1), [town, text(4)].filter(Boolean).join(' ')].filter(Boolean).join(', ');
    if (address) add('p', address);
    if (text(5)) add('p', 'Phone ' + text(5));
    if (text(6)) add('p', text(6));
    if (text(7)) add('p', text(7) + ' miles away');
    card.hidden = false;
  }
  function pin(i) {
    if (pinned >= 0) {
      dots[pinned].classList.remove('on');
      rows[pinned].classList.remove('on');
    }
    pinned = i;
    dots[i].classList.add('on');
    rows[i].classList.add('on');
    show(i);
  }
  function dotIndex(e) {
    var t = e.target;
    return t.classList && t.classList.contains('dot') ? Number(t.getAttribute('data-i')) : -1;
  }
  var map = document.getElementById('map');
  map.addEventListener('click', function (e) {
    var i = dotIndex(e);
    if (i >= 0) pin(i);
  });
  map.addEventListener('mouseover', function (e) {
    var i = dotIndex(e);
    if (i >= 0) show(i);
  });
  map.addEventListener('mouseout', function (e) {
    if (dotIndex(e) < 0) return;
    if (pinned >= 0) show(pinned); else card.hidden = true;
  });
  body.addEventListener('click', function (e) {
    var row = e.target.closest('tr');
    if (row) {
      pin(Number(row.getAttribute('data-i')));
      dots[pinned].scrollIntoView({block: 'center'});
    }
  });
  var heads = Array.prototype.slice.call(document.querySelectorAll('#listings th'));
  heads.forEach(function (head, k) {
    head.addEventListener('click', function () {
      var up = head.getAttribute('aria-sort') !== 'ascending';
      var numeric = head.classList.contains('n');
      heads.forEach(function (h) { h.removeAttribute('aria-sort'); });
      head.setAttribute('aria-sort', up ? 'ascending' : 'descending');
      var key = function (row) {
        var t = row.cells[k].textContent;
        return numeric ? (t === '' ? Infinity : Number(t)) : t.toLowerCase();
      };
      var sorted = rows.slice().sort(function (a, b) {
        var x = key(a), y = key(b);
        var order = x < y ? -1 : x > y ? 1 : Number(a.getAttribute('data-i')) - Number(b.getAttribute('data-i'));
        return up ? order : -order;
      });
      sorted.forEach(function (row) { body.appendChild(row); });
    });
  });
  document.documentElement.setAttribute('data-ready', String(dots.length));
})();
)";

// Escapes the text, so callers pass it raw. `number` adds the class that aligns the cell to the
// right.
void appendCell(std::string& out, const std::string& text, bool number = false) {
  out += number ? "<td class=\"n\">" : "<td>";
  out += xmlText(text);
  out += "</td>";
}

// The map and a table of the listings in one page with nothing to fetch: its policy lets the
// page's own style and script run, by their hashes, and allows no request at all.
class HtmlMapWriter : public ListingWriter {
 public:
  explicit HtmlMapWriter(std::ostream& out) : out_(out) {}

  void begin(const ExportStart& start) override {
    title_ = start.title();
    withDistance_ = start.withDistance();
    dots_.reserve(start.count);
    // Only a starting size, 160 bytes a row; longer rows make the string grow.
    rows_.reserve(start.count * 160);
  }

  void write(const DecodedListing& listing, std::optional<double> distanceMiles) override {
    const auto& t = listing.text;
    dots_.push_back({listing.latitude, listing.longitude, t[slot::kSubject1], t[slot::kState]});
    // The index of the dot just added: 0 for the first listing, 1 for the second. The script uses
    // it to get from a clicked row to its dot, and to break ties when sorting, so it must stay
    // with the row however the table is ordered.
    rows_ += "<tr data-i=\"" + std::to_string(dots_.size() - 1) + "\">";
    // The order of the cells is fixed by two readers: the headings in end(), and the script's
    // show(), which takes name, street, city, state, ZIP, phone, subjects and miles as cells 0 to
    // 7. A new column in the middle would shift what the card shows.
    appendCell(rows_, t[slot::kName]);
    appendCell(rows_, t[slot::kStreet]);
    appendCell(rows_, t[slot::kCity]);
    appendCell(rows_, t[slot::kState]);
    appendCell(rows_, t[slot::kZip]);
    // An empty area code stays empty instead of becoming "()".
    const std::string areaCode = t[slot::kAreaCode].empty() ? "" : "(" + t[slot::kAreaCode] + ")";
    appendCell(rows_, joined({areaCode, t[slot::kPhone]}, " "));
    appendCell(rows_, subjectsText(listing));
    // Without distances the cell is left out altogether, and show() reads a cell past the end as
    // empty. With them, a listing that has none gets an empty cell, which the script sorts as
    // Infinity: last going up, first going down.
    if (withDistance_) appendCell(rows_, distanceMiles ? milesText(*distanceMiles) : "", true);
    rows_ += "</tr>\n";
  }

  void end() override {
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src ";
    // A browser hashes the exact text between the tags, the line break at the start of each raw
    // string included. So the style and the script must follow their opening tags with nothing
    // added; one extra space would stop the block from being applied or run.
    page += cspHashSource(kStyle);
    page += "; script-src ";
    page += cspHashSource(kScript);
    page += "\">\n<title>";
    page += xmlText(title_);
    page += "</title>\n<style>";
    page += kStyle;
    page += "</style>\n</head>\n<body>\n<div id=\"map\">\n";
    page += mapSvg(title_, dots_);
    page += "<div id=\"card\" hidden></div>\n</div>\n";
    page +=
        "<table id=\"listings\">\n<thead><tr><th>Name</th><th>Street</th><th>City</th>"
        "<th>State</th><th>ZIP</th><th>Phone</th><th>Subjects</th>";
    // Must appear under the same condition as the miles cell in write(), or headings and cells
    // would no longer line up.
    if (withDistance_) page += "<th class=\"n\">Miles</th>";
    page += "</tr></thead>\n<tbody>\n";
    // The script comes last because it looks up the map, the card and the rows as soon as it runs,
    // so they must already be in the page. The rows go to the stream directly, which spares
    // copying them into `page`.
    out_ << page << rows_ << "</tbody>\n</table>\n<script>" << kScript
         << "</script>\n</body>\n</html>\n";
  }

 private:
  std::ostream& out_;
  std::string title_;
  bool withDistance_ = false;
  std::vector<MapDot> dots_;
  std::string rows_;
};

}  // namespace

std::unique_ptr<ListingWriter> makeHtmlMapWriter(std::ostream& out) {
  return std::make_unique<HtmlMapWriter>(out);
}

}  // namespace wayfarlex::data
