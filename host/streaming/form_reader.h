#pragma once
// Reading a text form description (host/streaming/form_lexer.h gives the tokens):
//
//   object Form1: TForm1            the root: a form class
//     Left = 200                    Name = value, in stored order
//     Font.Style = [fsBold]         a dotted name reaches a sub-object's property
//     object Timer1: TTimer         an owned component, nested at most kMaxObjectDepth
//       OnTimer = Timer1Timer       an event names a published method of the root
//     end
//     object Label1: TReliefText
//       FocusControl = Panel1       a reference names the root or one of its components,
//     end                           declared anywhere in the description
//   end
//
// Each component is created by its registered class with the root as owner and, for a
// control, the nearest enclosing form or windowed control as parent; it is named, stored
// into the root's published field of that name, and its values are applied in stored
// order through the property writers (the setters) while it is csLoading and csReading.
// Component references are set once the whole description is read, in stored order; a
// name that no component has is an error at the place of the name.
// When everything is read, the root is scaled to the screen the options name
// (host/streaming/form_scaling.h; a root whose description stores no TextHeight is read
// with none, and so is not scaled by text height), then Loaded() runs for the root and every component in
// creation order and csLoading ends.
// A value that scaling would push outside its type fails the read like a malformed
// description, at the position of the object it belongs to.
//
// Errors: a malformed description throws EFormError ("NAME:LINE:COL: message"). The
// components created by the failed read are destroyed and the root's fields that held
// them are reset first, so nothing half-built is left behind; exceptions of the setters
// themselves (EOutOfResources from a timer) go on to the caller unchanged after the same
// clean-up.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/controls/form.h"
#include "host/streaming/form_lexer.h"

namespace host {

constexpr int kMaxObjectDepth = 32;

struct TFormReadOptions {
  // LoadForm: the owner of the new root (which then also tells it when it closes); none
  // by default. The caller still holds the root and destroys it.
  TComponent* Owner = nullptr;
  // An event naming a method the root's class does not have is an error by default. With
  // this set, it gets the message ("NAME:LINE:COL: unknown event handler ...") and the
  // event is left unassigned.
  std::function<void(const std::string& message)> OnUnknownHandler;
  // The pixels per inch of the screen the form is scaled to (host/streaming/form_scaling.h):
  // a program with a window asks its screen (TFormOwner::ScreenPixelsPerInch), a headless
  // one says what it renders for. 0 reads the form at the pixels per inch it was designed
  // for, as a designer writing it back wants it.
  int PixelsPerInch = kDefaultPixelsPerInch;
};

// Reads a description whose root object is of root's class into root (a form's
// constructor reads its own description so). sourceName names the text in messages.
void ReadForm(TForm& root, std::string_view text, std::string_view sourceName, const TFormReadOptions& options = {});
// Creates the root by the class the description names and reads the description into it.
std::unique_ptr<TForm> LoadForm(std::string_view text, std::string_view sourceName,
                                const TFormReadOptions& options = {});
// Applies values written as in a description to component, as the reader applies the
// values stored with an object, so that a component built in code (a caption from the
// command line, a job of a batch, an edit in a designer) ends up as a description would
// leave it:
// - each value is "Name = value", a dotted name reaching a sub-object ("Font.Style =
//   [fsBold]"); every one is read and checked for its form first, and nothing is applied
//   while one is malformed;
// - they are applied in component's published order, whatever order they are given in
//   (ColourScheme after ColourHighlight, Font.Color after ColourScheme), values of one
//   property in the order given, each through the property's setter while component is
//   csLoading and csReading; an event binds to a method of root's class; a component
//   reference is set after all the other values;
// - then csReading ends, Loaded() runs and csLoading ends.
// component is root or one of root's components; values are checked against its class's
// table, which must be registered. Throws EPropertyValueError, at sourceName, line 1, for
// the first value that fails, in the order above: then the values applied before it stay
// applied and component is left out of its loading states without Loaded(). Exceptions
// of the setters themselves go on to the caller as they are.
class EPropertyValueError : public EFormError {
 public:
  EPropertyValueError(const EFormError& error, std::size_t index);
  std::size_t Index;  // the failing value's place in the list given
};
void ApplyPropertyValues(TForm& root, TComponent& component, const std::vector<std::string>& values,
                         std::string_view sourceName);
// ReadForm from the named resource; the resource name is the source name. Throws
// std::runtime_error when there is no such resource.
void ReadFormResource(TForm& root, std::string_view resourceName, const TFormReadOptions& options = {});

}  // namespace host
