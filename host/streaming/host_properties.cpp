/*
 * Builds the property rows through which forms, labels and timers are written to and read from a
 * text description. Small builders make the special rows; ControlPlacementProperties and the two
 * label functions return fresh vectors that a caller can extend, while FormProperties and
 * TimerProperties each keep one finished table, built on the first call. Rows hold plain pointers
 * to their types, so the types live in function-local statics. The accessors use static_cast on
 * the object, so a row may only be applied to an object of the class it was built for. Row order
 * is the order in which properties are written.
 */
#include "host/streaming/host_properties.h"

#include "host/controls/custom_label.h"
#include "host/controls/form.h"
#include "host/controls/timer.h"
#include "host/streaming/form_scaling.h"

namespace host {
namespace {

// These conditions keep a value that follows the parent out of the description. For a label with
// ParentFont true, the Font row is skipped, and so is ParentFont, which equals its default; with
// ParentFont false, the font is written and ParentFont = False with it.
bool NotParentFont(const TPersistent& o) { return !static_cast<const TControl&>(o).ParentFont(); }
bool NotParentColor(const TPersistent& o) { return !static_cast<const TControl&>(o).ParentColor(); }
bool NotParentShowHint(const TPersistent& o) { return !static_cast<const TControl&>(o).ParentShowHint(); }
// The row can still be read and set by name, but IsStored is false before it looks at the value.
bool Never(const TPersistent&) { return false; }

// Carries just the kind and the name for messages; the class check is the dynamic_cast in
// FocusControlProperty.
const TPropertyType& WinControlType() {
  static const TPropertyType t{"TWinControl", pkComponent, 0, 0, {}};
  return t;
}

template <class Ev>
const TPropertyType& EventType(const char* name) {
  // There is one static per Ev, and the name given on the first call stays. Two names used with
  // the same Ev would share one type under the first name, so an event type needs a single name.
  static const TPropertyType t{name, pkEvent, 0, 0, {}};
  return t;
}

// Name: it names the object in a description, so it is never stored as a property.
TPropInfo NameProperty() { return StringProperty("Name", &TComponent::Name, &TComponent::SetName, Never); }

// One half of DesignInfo as a signed 16-bit coordinate: shift 0 for left, 16 for top.
TPropInfo DesignCoordinate(std::string name, int shift) {
  // Default and Stored stay empty, so a coordinate is stored even when it is 0.
  TPropInfo p;
  p.Name = std::move(name);
  p.Type = &SmallIntType();
  p.Get = [shift](const TPersistent& o) {
    const auto info = static_cast<std::uint32_t>(static_cast<const TComponent&>(o).DesignInfo());
    // The cast to 16 bits restores the sign after the mask. With DesignInfo 0x0005FFFE, shift 0
    // gives 0xFFFE, which is -2, and shift 16 gives 5.
    return TPropValue{static_cast<std::int16_t>((info >> shift) & 0xFFFF), {}};
  };
  p.Set = [shift](TPersistent& o, const TPropValue& v) {
    auto& c = static_cast<TComponent&>(o);
    auto info = static_cast<std::uint32_t>(c.DesignInfo());
    // Clears one half and fills it, keeping the other, so Left and Top can be set in either order.
    // Setting Top to -1 on 0x0005FFFE gives 0xFFFFFFFE. The mask on the new value matters for a
    // negative Left, whose upper bits would otherwise overwrite Top.
    info = (info & ~(0xFFFFu << shift)) | ((static_cast<std::uint32_t>(v.Ordinal) & 0xFFFFu) << shift);
    c.SetDesignInfo(static_cast<std::int32_t>(info));
  };
  return p;
}

// The control is read as a name but assigned as a pointer, because a name in a description must
// first be resolved to a component. Set is therefore left empty, and a caller has to use
// SetComponent for this row.
TPropInfo FocusControlProperty() {
  TPropInfo p;
  p.Name = "FocusControl";
  p.Type = &WinControlType();
  p.Get = [](const TPersistent& o) {
    const TWinControl* c = static_cast<const TCustomLabel&>(o).FocusControl();
    // No control, or one without a name, gives an empty text, which IsStored counts as nothing to
    // store.
    return TPropValue{0, c ? c->Name() : std::string()};
  };
  p.SetComponent = [](TPersistent& o, TComponent* c) {
    auto* w = dynamic_cast<TWinControl*>(c);
    // Null is accepted and clears the reference. A component that is no TWinControl is refused
    // before the label is touched.
    if (c && !w) return false;
    static_cast<TCustomLabel&>(o).SetFocusControl(w);
    return true;
  };
  return p;
}

// PixelsPerInch: what the form was designed for. Sizes in points of a description are at
// it, so from the moment it is read the form's fonts, and those of the controls made after
// it (which take their owner's), convert Font.Size with it.
TPropInfo FormPixelsPerInchProperty() {
  // The generic row supplies Get and the type; only Set is replaced below. No default is declared,
  // so the writer stores the value whatever it is.
  TPropInfo p = OrdinalProperty("PixelsPerInch", LongintType(), &TForm::PixelsPerInch, &TForm::SetPixelsPerInch);
  p.Set = [](TPersistent& o, const TPropValue& v) {
    auto& form = static_cast<TForm&>(o);
    form.SetPixelsPerInch(static_cast<int>(v.Ordinal));
    // The form takes the value whatever its sign, but its fonts follow only a positive one, since
    // points cannot be converted to pixels at a resolution of zero or less.
    if (v.Ordinal > 0) SetFontsPixelsPerInch(form, static_cast<int>(v.Ordinal));
  };
  return p;
}

}  // namespace

const TPropertyType& AlignType() {
  // A name's position is its ordinal, so the list has to keep the order of the enumerators:
  // ordinal 2 is alBottom here. The same goes for the other enumerations and sets below.
  static const TPropertyType t{
      "TAlign", pkEnumeration, 0, 0, {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}};
  return t;
}
const TPropertyType& AlignmentType() {
  static const TPropertyType t{"TAlignment", pkEnumeration, 0, 0, {"taLeftJustify", "taRightJustify", "taCenter"}};
  return t;
}
const TPropertyType& CursorType() {
  // An integer type whose values may also have names. The lambdas capture nothing, because
  // TPropertyType holds plain function pointers, and they convert between TCursor and the 64-bit
  // ordinal.
  static const TPropertyType t{
      "TCursor",
      pkInteger,
      -32768,
      32767,
      {},
      [](std::string_view ident) -> std::optional<std::int64_t> { return IdentToCursor(ident); },
      [](std::int64_t value) { return CursorToIdent(static_cast<TCursor>(value)); }};
  return t;
}
const TPropertyType& DragModeType() {
  static const TPropertyType t{"TDragMode", pkEnumeration, 0, 0, {"dmManual", "dmAutomatic"}};
  return t;
}
const TPropertyType& MouseEventType() { return EventType<TMouseEvent>("TMouseEvent"); }
const TPropertyType& MouseMoveEventType() { return EventType<TMouseMoveEvent>("TMouseMoveEvent"); }

namespace {

// Name, Tag and the bounds: the first published properties of every control.
std::vector<TPropInfo> ControlPlacementProperties() {
  // The bounds declare no default and so are written even when they are 0, while Tag is left out
  // at 0.
  return {
      NameProperty(),
      OrdinalProperty("Tag", LongintType(), &TComponent::Tag, &TComponent::SetTag, 0),
      OrdinalProperty("Left", SmallIntType(), &TControl::Left, &TControl::SetLeft),
      OrdinalProperty("Top", SmallIntType(), &TControl::Top, &TControl::SetTop),
      OrdinalProperty("Width", SmallIntType(), &TControl::Width, &TControl::SetWidth),
      OrdinalProperty("Height", SmallIntType(), &TControl::Height, &TControl::SetHeight),
  };
}

// The rows of `tail` after `head`.
std::vector<TPropInfo> Joined(std::vector<TPropInfo> head, std::vector<TPropInfo> tail) {
  // Both vectors are taken by value, so the rows, with their std::function members, can be moved
  // out of tail instead of copied.
  head.insert(head.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
  return head;
}

}  // namespace

// Returned by value so that a label class can put its own rows between these and the trailing ones
// before it builds its table.
std::vector<TPropInfo> LabelLeadingProperties() {
  return Joined(ControlPlacementProperties(),
                {
                    OrdinalProperty("Cursor", CursorType(), &TControl::Cursor, &TControl::SetCursor, crDefault),
                    StringProperty("Hint", &TControl::Hint, &TControl::SetHint),
                });
}

// IsStored only compares with a default and assigns nothing, so a property left out reads back as
// whatever a new object holds. Each default therefore has to match what the label class's
// constructor sets, which is why autoSizeDefault is a parameter: with true, only AutoSize = False
// is written. ShowHint passes an empty default, so once ParentShowHint is off, both True and False
// are written.
std::vector<TPropInfo> LabelTrailingProperties(bool autoSizeDefault) {
  return {
      OrdinalProperty("Align", AlignType(), &TControl::Align, &TControl::SetAlign, alNone),
      OrdinalProperty("Alignment", AlignmentType(), &TCustomLabel::Alignment, &TCustomLabel::SetAlignment,
                      taLeftJustify),
      OrdinalProperty("AutoSize", BooleanType(), &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize, autoSizeDefault),
      StringProperty("Caption", &TControl::Caption, &TControl::SetCaption),
      OrdinalProperty("Color", ColorType(), &TControl::Color, &TControl::SetColor, clWindow, NotParentColor),
      OrdinalProperty("DragCursor", CursorType(), &TControl::DragCursor, &TControl::SetDragCursor, crDrag),
      OrdinalProperty("DragMode", DragModeType(), &TControl::DragMode, &TControl::SetDragMode, dmManual),
      OrdinalProperty("Enabled", BooleanType(), &TControl::Enabled, &TControl::SetEnabled, true),
      FocusControlProperty(),
      ObjectProperty("Font", ObjectType("TFont"), &TControl::Font, FontProperties(), NotParentFont),
      OrdinalProperty("ParentColor", BooleanType(), &TControl::ParentColor, &TControl::SetParentColor, true),
      OrdinalProperty("ParentFont", BooleanType(), &TControl::ParentFont, &TControl::SetParentFont, true),
      OrdinalProperty("ParentShowHint", BooleanType(), &TControl::ParentShowHint, &TControl::SetParentShowHint, true),
      OrdinalProperty("ShowAccelChar", BooleanType(), &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar,
                      true),
      OrdinalProperty("ShowHint", BooleanType(), &TControl::ShowHint, &TControl::SetShowHint, {}, NotParentShowHint),
      OrdinalProperty("Transparent", BooleanType(), &TCustomLabel::Transparent, &TCustomLabel::SetTransparent, false),
      OrdinalProperty("Visible", BooleanType(), &TControl::Visible, &TControl::SetVisible, true),
      OrdinalProperty("WordWrap", BooleanType(), &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap, false),
      EventProperty("OnClick", NotifyEventType(), &TControl::OnClick),
      EventProperty("OnDblClick", NotifyEventType(), &TControl::OnDblClick),
      EventProperty("OnDragDrop", EventType<TDragDropEvent>("TDragDropEvent"), &TControl::OnDragDrop),
      EventProperty("OnDragOver", EventType<TDragOverEvent>("TDragOverEvent"), &TControl::OnDragOver),
      EventProperty("OnEndDrag", EventType<TEndDragEvent>("TEndDragEvent"), &TControl::OnEndDrag),
      EventProperty("OnMouseDown", MouseEventType(), &TControl::OnMouseDown),
      EventProperty("OnMouseMove", MouseMoveEventType(), &TControl::OnMouseMove),
      EventProperty("OnMouseUp", MouseEventType(), &TControl::OnMouseUp),
  };
}

// Some defaults differ from the label's for the same accessor: Visible is false here, so a visible
// form writes Visible = True where a visible label writes nothing.
const TPropertyTable& FormProperties() {
  // The types are static because the rows keep their addresses. Being declared before the table,
  // they are constructed first and destroyed after it.
  static const TPropertyType borderIcons{
      "TBorderIcons", pkSet, 0, 0, {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"}};
  static const TPropertyType borderStyle{
      "TFormBorderStyle",
      pkEnumeration,
      0,
      0,
      {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}};
  static const TPropertyType position{
      "TPosition",
      pkEnumeration,
      0,
      0,
      {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter"}};
  static const TPropertyType windowState{
      "TWindowState", pkEnumeration, 0, 0, {"wsNormal", "wsMinimized", "wsMaximized"}};
  // The BorderIcons default is given as bits because Get also yields the Bits of a set; a form
  // with just these three icons writes no BorderIcons.
  static const TPropertyTable table(Joined(
      ControlPlacementProperties(),
      {
          OrdinalProperty("BorderIcons", borderIcons, &TForm::BorderIcons, &TForm::SetBorderIcons,
                          TBorderIcons{biSystemMenu, biMinimize, biMaximize}.Bits()),
          OrdinalProperty("BorderStyle", borderStyle, &TForm::BorderStyle, &TForm::SetBorderStyle, bsSizeable),
          StringProperty("Caption", &TControl::Caption, &TControl::SetCaption),
          OrdinalProperty("Color", ColorType(), &TControl::Color, &TControl::SetColor, clBtnFace, NotParentColor),
          OrdinalProperty("Cursor", CursorType(), &TControl::Cursor, &TControl::SetCursor, crDefault),
          OrdinalProperty("Enabled", BooleanType(), &TControl::Enabled, &TControl::SetEnabled, true),
          ObjectProperty("Font", ObjectType("TFont"), &TControl::Font, FontProperties(), NotParentFont),
          StringProperty("Hint", &TControl::Hint, &TControl::SetHint),
          FormPixelsPerInchProperty(),
          OrdinalProperty("Position", position, &TForm::Position, &TForm::SetPosition, poDesigned),
          OrdinalProperty("Scaled", BooleanType(), &TForm::Scaled, &TForm::SetScaled, true),
          OrdinalProperty("ShowHint", BooleanType(), &TControl::ShowHint, &TControl::SetShowHint, {},
                          NotParentShowHint),
          OrdinalProperty("TextHeight", LongintType(), &TForm::TextHeight, &TForm::SetTextHeight),
          OrdinalProperty("Visible", BooleanType(), &TControl::Visible, &TControl::SetVisible, false),
          OrdinalProperty("WindowState", windowState, &TForm::WindowState, &TForm::SetWindowState, wsNormal),
          EventProperty("OnClick", NotifyEventType(), &TControl::OnClick),
          EventProperty("OnClose", NotifyEventType(), &TForm::OnClose),
          EventProperty("OnDblClick", NotifyEventType(), &TControl::OnDblClick),
          EventProperty("OnMouseDown", MouseEventType(), &TControl::OnMouseDown),
          EventProperty("OnMouseMove", MouseMoveEventType(), &TControl::OnMouseMove),
          EventProperty("OnMouseUp", MouseEventType(), &TControl::OnMouseUp),
      }));
  return table;
}

// A timer with Tag 0, Enabled true, Interval 1000 and no handler writes just Left and Top, which
// are the two halves of one DesignInfo value. OnTimer uses the getter and setter form of
// EventProperty, so binding a handler goes through SetOnTimer instead of writing a field.
const TPropertyTable& TimerProperties() {
  static const TPropertyTable table({
      NameProperty(),
      OrdinalProperty("Tag", LongintType(), &TComponent::Tag, &TComponent::SetTag, 0),
      OrdinalProperty("Enabled", BooleanType(), &TTimer::Enabled, &TTimer::SetEnabled, true),
      OrdinalProperty("Interval", CardinalType(), &TTimer::Interval, &TTimer::SetInterval, 1000),
      EventProperty("OnTimer", NotifyEventType(), &TTimer::OnTimer, &TTimer::SetOnTimer),
      DesignCoordinate("Left", 0),
      DesignCoordinate("Top", 16),
  });
  return table;
}

}  // namespace host
