// IGraphics: value prompts, popup menus, text entry, message boxes and opening addresses.
#include "core/IParam.h"
#include "platform/graphics/DesktopOpener.h"
#include "platform/graphics/IControl.h"
#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IMessageBoxControl.h"
#include "platform/graphics/IPopupMenu.h"
#include "platform/graphics/IPopupMenuControl.h"
#include "platform/graphics/ITextEntryControl.h"

#include <cmath>
#include <cstdio>
#include <string>

void IGraphics::PromptUserInput(IControl& control, const IRECT& bounds, int valIdx)
{
  const IParam* param = control.GetParam(valIdx);
  if (!param) return;
  const double value = param->FromNormalized(control.GetValue(valIdx));
  const bool listed = param->Type() == IParam::kTypeEnum || param->Type() == IParam::kTypeBool;
  if (listed && param->NumDisplayTexts() > 0)
  {
    // Built anew for every prompt: the texts and the check follow the parameter as it is now.
    auto menu = std::make_unique<IPopupMenu>();
    for (int i = 0; i < param->NumDisplayTexts(); ++i)
    {
      double entryValue = 0.0;
      const char* text = param->GetDisplayTextAtIdx(i, &entryValue);
      IPopupMenu::Item* item = menu->AddItem(text);
      item->SetChecked(std::fabs(entryValue - value) < 1e-9);
    }
    if (mPopupMenuControl && mPopupMenuControl->GetExpanded()) mPopupMenuControl->Dismiss();
    mPromptMenu = std::move(menu);
    CreatePopupMenu(control, *mPromptMenu, bounds, valIdx);
    return;
  }
  std::string text;
  param->GetDisplay(value, false, text, false);
  CreateTextEntry(control, control.GetText(), bounds, text.c_str(), valIdx);
}

void IGraphics::CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx)
{
  HideTooltip();
  EnsurePopupMenuControl();
  if (mTextEntryControl) mTextEntryControl->Cancel();
  mPopupMenuControl->CreatePopupMenu(menu, bounds, &control, valIdx);
  OnWantsKeyboardFocus();
}

bool IGraphics::IsPopupMenuShowing() const
{
  return mPopupMenuControl && mPopupMenuControl->GetState() != IPopupMenuControl::kCollapsed;
}

void IGraphics::CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str,
                                int valIdx)
{
  HideTooltip();
  EnsureTextEntryControl();
  if (mPopupMenuControl && mPopupMenuControl->GetExpanded()) mPopupMenuControl->Dismiss();
  mTextEntryControl->CreateTextEntry(control, text, bounds, str, valIdx, control.GetTextEntryLength());
  OnWantsKeyboardFocus();
}

EMsgBoxResult IGraphics::ShowMessageBox(const char* text, const char* caption, EMsgBoxType,
                                        IMsgBoxCompletionHandlerFunc completion)
{
  mPendingMessageBoxes.push_back({text ? text : "", caption ? caption : "", std::move(completion)});
  ShowNextMessageBox();
  return kNoResult;
}

void IGraphics::ShowMessageBox(const char* text, const char* caption, int)
{
  ShowMessageBox(text, caption, kMB_OK, nullptr);
}

bool IGraphics::IsMessageBoxShowing() const
{
  return mMessageBoxControl->IsShowing();
}

void IGraphics::ShowNextMessageBox()
{
  // A box does not cut into what the user is doing: a press held on a control (which may have
  // hidden and locked the pointer), an open menu or a text entry. It waits, and the frame tick
  // after that has ended shows it, so nothing needs closing under it.
  if (mPendingMessageBoxes.empty() || mMessageBoxControl->IsShowing() || IsUserInteractionUnderWay()) return;
  PendingMessageBox next = std::move(mPendingMessageBoxes.front());
  mPendingMessageBoxes.erase(mPendingMessageBoxes.begin());
  HideTooltip();
  auto completion = std::move(next.completion);
  mMessageBoxControl->Show(next.text.c_str(), next.caption.c_str(),
                           [this, completion]
                           {
                             if (completion) completion(kOK);
                             ShowNextMessageBox();
                           });
  OnWantsKeyboardFocus();
}

bool IGraphics::OpenURL(const char* url, const char*, const char*, const char* errMsgOnFailure)
{
  const bool started = url && DesktopOpener::Open(url);
  if (!started && errMsgOnFailure)
    std::fprintf(stderr, "graphics: %s (%s)\n", errMsgOnFailure, url ? url : "");
  return started;
}
