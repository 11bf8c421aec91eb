#include "platform/GLViewImpl.h"

#include "platform/DirectorCaller.h"

namespace ax {

GLViewImpl* GLViewImpl::createWithRect(std::string_view viewName, const Rect& rect) {
  auto* view = new GLViewImpl();
  if (!view->initWithRect(viewName, rect)) {
    delete view;
    return nullptr;
  }
  view->autorelease();
  return view;
}

bool GLViewImpl::initWithRect(std::string_view viewName, const Rect& rect) {
  if (!(rect.size.width > 0.0f && rect.size.height > 0.0f)) {
    return false;
  }
  setViewName(viewName);
  setFrameSize(rect.size.width, rect.size.height);
  return true;
}

void GLViewImpl::end() {
  DirectorCaller::destroy();
  release();
}

}  // namespace ax
