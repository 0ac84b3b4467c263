#pragma once

#include <memory>
#include <vector>

namespace plotter {

class GraphicObject;
class Label;
class Trace;

// The control's object lists. Traces and trace labels share indices; overlays are in creation
// order.
using ObjectList = std::vector<std::shared_ptr<GraphicObject>>;
using TraceList = std::vector<std::shared_ptr<Trace>>;
using LabelList = std::vector<std::shared_ptr<Label>>;

}  // namespace plotter
