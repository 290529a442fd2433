#pragma once
// TWinControl: a control with a window of its own that holds child controls. Its handle
// is an off-screen surface (a cairo image surface of its client size); it collects the
// invalid area of its client space and paints it on Update().

#include <vector>

#include "host/controls/control.h"
#include "host/controls/mouse_message.h"
#include "host/graphics/paint_trace.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_region cairo_region_t;
typedef struct _cairo cairo_t;

namespace host {

class TGraphicControl;

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  // Destroys the owned components first, then detaches the remaining children.
  ~TWinControl() override;
  const char* ClassName() const override { return "TWinControl"; }

  // Child controls in z-order, bottom first.
  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int index) const { return FControls.at(static_cast<std::size_t>(index)); }

  bool HandleAllocated() const { return FSurface != nullptr; }
  // Creates the handle (the surface) when there is none yet.
  void HandleNeeded();
  cairo_surface_t* Surface() const { return FSurface; }

  // Marks a rectangle of the client space invalid; erase asks for the background to be
  // painted under it. Does nothing without a handle.
  void InvalidateRect(const TRect& rect, bool erase);
  // Whether anything is waiting to be painted, and the bounding box of it.
  bool HasInvalidArea() const;
  TRect InvalidBounds() const;

  // Paints what is invalid, if the control is showing: the background where erasing was
  // asked for, then every visible child that meets the invalid area, in z-order, each
  // clipped to its bounds with its origin at its top-left corner. A child the invalid area
  // reaches only in part is painted whole, over a background painted again under it (and
  // so on for the children that one reaches), so that the surface always equals a full
  // paint of the client area. An invisible control keeps its invalid area for later.
  void Update();
  // Paints the whole client area now, whatever is invalid.
  void PaintAll();
  // Paints the whole client area onto another context (an image, SVG or PDF surface of
  // the client size), background first; the control's own surface is not touched.
  void PaintTo(cairo_t* cr);
  // Paints the rows top to bottom (bottom excluded) of the client area onto cr as PaintTo
  // paints them: the background there, then every child that meets them, whole.
  // Bands that lie between rows RowsBetweenChildren() gives, and so share no child, may be
  // painted at once on several threads, each onto its own context; nothing else of the
  // control may change meanwhile.
  void PaintRows(cairo_t* cr, int top, int bottom);
  // The rows, ascending and strictly between 0 and the client height, that no child a
  // paint draws lies across: each such child lies wholly above or wholly below the row.
  std::vector<int> RowsBetweenChildren() const;
  // Mouse handling. A message goes to the control that holds the capture, or else to the
  // topmost enabled, visible child under the pointer, or else to this control, in the
  // receiver's own coordinates. A left press (single or the second of a double-click)
  // captures the mouse for the receiver; the second press of a double-click carries
  // ssDouble and, for the left button only, fires OnDblClick before the button-down hook. On the left release the
  // capture ends first, then OnClick fires if the press was made on that control, was not
  // a double-click and the release lies in its client rectangle (right and bottom edges
  // excluded), and only then the button-up hook runs. A control destroyed by a handler
  // receives nothing more.
  void MouseMessage(const TMouseMessage& message);
  // The control that holds the mouse capture, or null.
  TControl* MouseCapture() const { return FCapture; }

  // True when the control and its window can be seen.
  virtual bool Showing() const { return FVisible; }

 protected:
  virtual void CreateHandle();
  void DestroyHandle();
  // Called after the surface has been painted; rect is in client coordinates.
  virtual void Painted(const TRect& rect) { (void)rect; }
  // Called first by MouseMessage(); returning true consumes the message (a form's designer).
  virtual bool PreviewMouse(const TMouseMessage& message) {
    (void)message;
    return false;
  }
  // The control's own painting on its surface, before its children (the form's OnPaint).
  virtual void PaintWindow(cairo_t* cr) { (void)cr; }
  // A new font or colour reaches the children that take their parent's.
  void FontChanged() override;
  void ColorChanged() override;

 private:
  friend class TControl;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  // An opaque control's immediate repaint: it and the controls above it that overlap it,
  // straight into the surface, clipped to its bounds (a full repaint of the area when a
  // control above reaches past them).
  void PaintControlsNow(TControl* control);
  // Paint region (grown to hold whole every child it reaches, which it then holds) on the
  // surface or on cr: the background when erase is asked for, then the children from
  // firstControl on, which start with an opaque control covering region when it is not 0.
  void PaintRegionOnSurface(cairo_region_t* region, bool erase, std::size_t firstControl);
  void PaintRegion(cairo_t* cr, cairo_region_t* region, bool erase, std::size_t firstControl);

  TControl* ControlAtPos(int X, int Y) const;
  bool Holds(const TControl* control) const;

  std::vector<TControl*> FControls;
  TControl* FCapture = nullptr;
  TControl* FClicked = nullptr;
  cairo_surface_t* FSurface = nullptr;
  cairo_region_t* FInvalid = nullptr;
  bool FEraseInvalid = false;
};

// The canvases of the graphic controls under root, in windowed children too, each named
// after its control: what a paint trace records their calls under (TPaintTraceScope).
TCanvasNames CanvasNamesUnder(const TWinControl& root);

}  // namespace host
