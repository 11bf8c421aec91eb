/*
 * Ties a delegate's registration to its construction and destruction, and forwards attach and
 * detach requests to the shared dispatcher, which holds the state and decides.
 */
#include "platform/IMEDelegate.h"

#include "platform/IMEDispatcher.h"

namespace ax {

IMEDelegate::IMEDelegate() { IMEDispatcher::sharedDispatcher()->addDelegate(this); }

IMEDelegate::~IMEDelegate() { IMEDispatcher::sharedDispatcher()->removeDelegate(this); }

bool IMEDelegate::attachWithIME() { return IMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this); }

bool IMEDelegate::detachWithIME() { return IMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this); }

}  // namespace ax
