#include "host/controls/win_control.h"

#include <cairo.h>

#include <algorithm>

#include "host/controls/graphic_control.h"

namespace host {
namespace {

cairo_rectangle_int_t ToCairo(const TRect& r) { return cairo_rectangle_int_t{r.Left, r.Top, r.Width(), r.Height()}; }

void ClipToRegion(cairo_t* cr, cairo_region_t* region) {
  const int n = cairo_region_num_rectangles(region);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region, i, &r);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  }
  cairo_clip(cr);
}

}  // namespace

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) { FInvalid = cairo_region_create(); }

TWinControl::~TWinControl() {
  DestroyComponents();
  for (TControl* c : FControls) c->FParent = nullptr;
  FControls.clear();
  DestroyHandle();
  cairo_region_destroy(FInvalid);
}

void TWinControl::InsertControl(TControl* control) {
  control->FParent = this;
  FControls.push_back(control);
}

// Searches from the back: a form frees its controls last first.
void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(FControls.rbegin(), FControls.rend(), control);
  if (it != FControls.rend()) FControls.erase(std::next(it).base());
  if (FCapture == control) FCapture = nullptr;
  if (FClicked == control) FClicked = nullptr;
  control->FParent = nullptr;
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  for (TControl* c : FControls) c->ParentFontChanged();
}

void TWinControl::ColorChanged() {
  TControl::ColorChanged();
  for (TControl* c : FControls) c->ParentColorChanged();
}

void TWinControl::HandleNeeded() {
  if (!FSurface) CreateHandle();
}

void TWinControl::CreateHandle() {
  const TRect client = ClientRect();
  FSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, client.Width()), std::max(1, client.Height()));
  // A new window is entirely invalid and erased.
  InvalidateRect(client, true);
}

void TWinControl::DestroyHandle() {
  if (FSurface) cairo_surface_destroy(FSurface);
  FSurface = nullptr;
}

void TWinControl::InvalidateRect(const TRect& rect, bool erase) {
  if (!FSurface || (ComponentState() & csDestroying)) return;
  const TRect client = ClientRect();
  TRect r{std::max(rect.Left, client.Left), std::max(rect.Top, client.Top), std::min(rect.Right, client.Right),
          std::min(rect.Bottom, client.Bottom)};
  if (r.IsEmpty()) return;
  const cairo_rectangle_int_t cr = ToCairo(r);
  cairo_region_union_rectangle(FInvalid, &cr);
  FEraseInvalid = FEraseInvalid || erase;
}

bool TWinControl::HasInvalidArea() const { return !cairo_region_is_empty(FInvalid); }

TRect TWinControl::InvalidBounds() const {
  cairo_rectangle_int_t e;
  cairo_region_get_extents(FInvalid, &e);
  return TRect{e.x, e.y, e.x + e.width, e.y + e.height};
}

void TWinControl::Update() {
  if (!FSurface || !Showing() || !HasInvalidArea()) return;
  cairo_region_t* region = FInvalid;
  const bool erase = FEraseInvalid;
  FInvalid = cairo_region_create();
  FEraseInvalid = false;
  PaintRegionOnSurface(region, erase, 0);
  cairo_rectangle_int_t e;
  cairo_region_get_extents(region, &e);
  cairo_region_destroy(region);
  Painted(TRect{e.x, e.y, e.x + e.width, e.y + e.height});
}

void TWinControl::PaintAll() {
  if (!FSurface) return;
  InvalidateRect(ClientRect(), true);
  Update();
}

void TWinControl::PaintControlsNow(TControl* control) {
  if (!FSurface || !Showing()) return;
  auto it = std::find(FControls.begin(), FControls.end(), control);
  if (it == FControls.end()) return;
  const TRect bounds = control->BoundsRect();
  const cairo_rectangle_int_t r = ToCairo(bounds);
  cairo_region_t* region = cairo_region_create_rectangle(&r);
  const TRect client = ClientRect();
  const cairo_rectangle_int_t c = ToCairo(client);
  cairo_region_intersect_rectangle(region, &c);
  if (!cairo_region_is_empty(region)) {
    PaintRegionOnSurface(region, false, static_cast<std::size_t>(it - FControls.begin()));
    cairo_rectangle_int_t e;
    cairo_region_get_extents(region, &e);
    Painted(TRect{e.x, e.y, e.x + e.width, e.y + e.height});
  }
  cairo_region_destroy(region);
}

void TWinControl::PaintTo(cairo_t* cr) {
  const TRect client = ClientRect();
  PaintRows(cr, client.Top, client.Bottom);
}

void TWinControl::PaintRows(cairo_t* cr, int top, int bottom) {
  const TRect client = ClientRect();
  const int from = std::max(top, client.Top), to = std::max(from, std::min(bottom, client.Bottom));
  const cairo_rectangle_int_t r = ToCairo(TRect{client.Left, from, client.Right, to});
  cairo_region_t* region = cairo_region_create_rectangle(&r);
  cairo_save(cr);
  PaintRegion(cr, region, true, 0);
  cairo_restore(cr);
  cairo_region_destroy(region);
}

namespace {

// The part of a child's bounds that lies in the client area, or an empty rectangle for a
// child a paint leaves out (not a graphic control, hidden, or without area).
cairo_rectangle_int_t PaintedBounds(TControl* control, const cairo_rectangle_int_t& client) {
  auto* graphic = dynamic_cast<TGraphicControl*>(control);
  if (!graphic || !graphic->Visible() || graphic->BoundsRect().IsEmpty()) return {};
  cairo_rectangle_int_t b = ToCairo(graphic->BoundsRect());
  const int right = std::min(b.x + b.width, client.x + client.width);
  const int bottom = std::min(b.y + b.height, client.y + client.height);
  b.x = std::max(b.x, client.x);
  b.y = std::max(b.y, client.y);
  b.width = std::max(0, right - b.x);
  b.height = std::max(0, bottom - b.y);
  return b;
}

// Grows region by the bounds of every child from first on that lies partly in it, until
// none does; true when it grew.
bool GrowToWholeControls(cairo_region_t* region, const std::vector<TControl*>& controls, std::size_t first,
                         const cairo_rectangle_int_t& client) {
  bool grew = false;
  for (bool again = true; again;) {
    again = false;
    for (std::size_t i = first; i < controls.size(); ++i) {
      const cairo_rectangle_int_t b = PaintedBounds(controls[i], client);
      if (b.width <= 0 || b.height <= 0) continue;
      if (cairo_region_contains_rectangle(region, &b) != CAIRO_REGION_OVERLAP_PART) continue;
      cairo_region_union_rectangle(region, &b);
      again = grew = true;
    }
  }
  return grew;
}

}  // namespace

std::vector<int> TWinControl::RowsBetweenChildren() const {
  const cairo_rectangle_int_t client = ToCairo(ClientRect());
  // Over the rows' edges 0 to the client height: +1 at the first edge a child lies across,
  // -1 past its last; an edge is free where the running sum is 0.
  std::vector<int> across(static_cast<std::size_t>(std::max(0, client.height)) + 1, 0);
  for (TControl* control : FControls) {
    const cairo_rectangle_int_t b = PaintedBounds(control, client);
    if (b.width <= 0 || b.height < 2) continue;
    ++across[static_cast<std::size_t>(b.y - client.y + 1)];
    --across[static_cast<std::size_t>(b.y - client.y + b.height)];
  }
  std::vector<int> rows;
  int open = 0;
  for (int y = 1; y < client.height; ++y) {
    open += across[static_cast<std::size_t>(y)];
    if (open == 0) rows.push_back(client.y + y);
  }
  return rows;
}

void TWinControl::PaintRegion(cairo_t* cr, cairo_region_t* region, bool erase, std::size_t firstControl) {
  const cairo_rectangle_int_t client = ToCairo(ClientRect());
  // A paint that reached into only part of the opaque control it starts from, or into
  // only part of a control above it, is a paint of the background and every control.
  if (GrowToWholeControls(region, FControls, firstControl, client) && (!erase || firstControl > 0)) {
    erase = true;
    firstControl = 0;
  }
  if (firstControl == 0) GrowToWholeControls(region, FControls, 0, client);

  cairo_save(cr);
  ClipToRegion(cr, region);
  if (erase) {
    SetSourceColor(cr, FColor);
    cairo_paint(cr);
  }
  if (firstControl == 0) PaintWindow(cr);
  cairo_restore(cr);

  // The children are drawn through the client area's clip alone, never through the
  // region's: a control's pixels must be those of a full paint, and cairo antialiases a
  // shape differently when a clip cuts through it. The region holds every control it meets
  // whole, so nothing is drawn outside it.
  cairo_save(cr);
  cairo_rectangle(cr, client.x, client.y, client.width, client.height);
  cairo_clip(cr);
  // A paint may change the list (a handler could remove a control): iterate over a copy.
  const std::vector<TControl*> controls = FControls;
  for (std::size_t i = firstControl; i < controls.size(); ++i) {
    const cairo_rectangle_int_t b = PaintedBounds(controls[i], client);
    if (b.width <= 0 || b.height <= 0) continue;
    if (cairo_region_contains_rectangle(region, &b) == CAIRO_REGION_OVERLAP_OUT) continue;
    auto* graphic = static_cast<TGraphicControl*>(controls[i]);
    graphic->PaintAt(cr, graphic->Left(), graphic->Top());
  }
  cairo_restore(cr);
}

void TWinControl::PaintRegionOnSurface(cairo_region_t* region, bool erase, std::size_t firstControl) {
  cairo_t* cr = cairo_create(FSurface);
  PaintRegion(cr, region, erase, firstControl);
  cairo_destroy(cr);
}

TCanvasNames CanvasNamesUnder(const TWinControl& root) {
  TCanvasNames names;
  for (int i = 0; i < root.ControlCount(); ++i) {
    TControl* control = root.Controls(i);
    if (auto* graphic = dynamic_cast<TGraphicControl*>(control)) names[graphic->Canvas()] = graphic->Name();
    if (auto* window = dynamic_cast<TWinControl*>(control)) names.merge(CanvasNamesUnder(*window));
  }
  return names;
}

}  // namespace host
