#pragma once
// TForm: a top-level window. Width and Height are the outer size; the client area is
// smaller by a frame of kFrameWidth pixels on each side and a caption of kCaptionHeight
// pixels. A form is created hidden; Show() makes it visible and paints it.
//
// Keys: the form takes every key message of its window (no control holds a focus).
// KeyMessage() hands it to the designer, if any, then to the hooks KeyDown, KeyUp or
// KeyPress, which fire OnKeyDown, OnKeyUp and OnKeyPress.

#include <memory>

#include "host/controls/form_designer.h"
#include "host/controls/key_message.h"
#include "host/controls/win_control.h"
#include "host/controls/window_backend.h"

namespace host {

enum TBorderIcon : std::uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TFormBorderStyle : std::uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition : std::uint8_t { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter };
enum TWindowState : std::uint8_t { wsNormal, wsMinimized, wsMaximized };

class TForm;

// An owner that shows the forms it owns: it wants to know when one closes (the application
// ends its loop when the main form closes; TForm::Close() tells its owner if the owner is
// one), and it knows the screen they are shown on.
class TFormOwner {
 public:
  virtual void FormClosed(TForm* form) = 0;
  // The pixels per inch of that screen, which a form reading its own description scales
  // to; kDefaultPixelsPerInch unless the owner asks a screen.
  virtual int ScreenPixelsPerInch() const { return kDefaultPixelsPerInch; }

 protected:
  ~TFormOwner() = default;
};

// The screen pixels per inch of owner when it is a TFormOwner, else kDefaultPixelsPerInch.
int ScreenPixelsPerInchOf(const TComponent* owner);

class TForm : public TWinControl {
 public:
  static constexpr int kFrameWidth = 4;
  static constexpr int kCaptionHeight = 20;

  explicit TForm(TComponent* AOwner);
  ~TForm() override;
  const char* ClassName() const override { return "TForm"; }

  // Client area: the outer size less the frame and the caption.
  TRect ClientRect() const override;
  void SetClientWidth(int value);
  void SetClientHeight(int value);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle value) { FBorderStyle = value; }
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition value) { FPosition = value; }
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState value) { FWindowState = value; }

  // Scaling references stored with a form description: the pixels per inch and the text
  // height of the form font it was designed with.
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int value) { FPixelsPerInch = value; }
  int TextHeight() const { return FTextHeight; }
  void SetTextHeight(int value) { FTextHeight = value; }
  bool Scaled() const { return FScaled; }
  void SetScaled(bool value) { FScaled = value; }

  void Show();
  void Hide();
  // Hides the form and fires OnClose; the application ends when its main form closes.
  void Close();
  bool Showing() const override { return FVisible; }

  TWindowBackend* Backend() const { return FBackend.get(); }
  // Takes over other's window, with its visibility: the window shows this form from now
  // on, with this form's caption and bounds; other is left hidden without a window.
  void TakeWindow(TForm& other);

  // Delivers a key message: to the designer first, then to the key hooks. Nothing
  // happens while the form is disabled.
  void KeyMessage(const TKeyMessage& message);

  // The designer that sees mouse and key messages first and marks the form on the screen;
  // null when none. The form does not own it.
  TFormDesigner* Designer() const { return FDesigner; }
  void SetDesigner(TFormDesigner* value);
  // The designer's band changed height or content: the window is resized to the client
  // area and the band, and the band is shown again.
  void DesignerChanged();
  // The client area and the designer's band below it, in client coordinates.
  TRect WindowRect() const;
  // Whether the form may close at the user's request: its designer's answer, true without one.
  bool CloseQuery();

  TNotifyEvent OnClose;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

 protected:
  void CreateHandle() override;
  void Painted(const TRect& rect) override;
  void TextChanged() override;
  bool PreviewMouse(const TMouseMessage& message) override;
  // Key hooks: the base versions fire OnKeyDown, OnKeyUp and OnKeyPress.
  virtual void KeyDown(std::uint16_t& Key, TShiftState Shift);
  virtual void KeyUp(std::uint16_t& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);

 private:
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TFormBorderStyle FBorderStyle = bsSizeable;
  TPosition FPosition = poDesigned;
  TWindowState FWindowState = wsNormal;
  int FPixelsPerInch = 96;
  int FTextHeight = 16;
  bool FScaled = true;
  std::unique_ptr<TWindowBackend> FBackend;
  TFormDesigner* FDesigner = nullptr;
};

}  // namespace host
