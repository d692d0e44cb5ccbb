// The items of a comma-separated text, the one way every control splits one.
#pragma once
#include "../core/vexa.h"

#include <string>

namespace vx {

// The most items any text is split into: beyond it the split alone takes
// more than about a second.
constexpr double kMostSplitItems = 1e7;

// txt.split(","), refused (ValueError naming what: "QvNoteBook: 12001 items is
// more than about a second of work"; MemoryError where the list would not
// fit) beyond most items, the count whose widgets take about a second to make.
// The items of a text are counted before its list is made.
py::list boundedItems(py::handle txt, const std::string& what, double most = kMostSplitItems);
// The same named by the running call: its class for a constructor
// ("QvGauge"), else the method ("QvOptionMenu.updateItems").
py::list boundedItems(const Call& c, py::handle txt, double most = kMostSplitItems);
// Only the bound, where a text is split later: a text beyond most items is
// refused, anything else passes (its split fails or is bounded in turn).
void checkItems(const Call& c, py::handle txt, double most = kMostSplitItems);

}  // namespace vx
