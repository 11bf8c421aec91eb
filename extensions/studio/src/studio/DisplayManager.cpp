/*
 * Builds the display slots of a bone from its bone data and switches which slot's node is shown.
 * changeDisplayWithIndex picks the slot and setCurrentDecorativeDisplay does the switch: it moves
 * the active collider, lets go of the old node, prepares the new one and tells the bone. Each slot
 * retains its node, data and detector, and the manager holds one more reference to the shown node.
 * The bone and the current slot are plain pointers, so detachBone has to run before the bone goes,
 * and the current slot is dropped before the list is rebuilt.
 */
#include "studio/DisplayManager.h"

#include "2d/ParticleSystemQuad.h"
#include "base/Node.h"
#include "studio/Armature.h"
#include "studio/Bone.h"
#include "studio/BoneDisplayFactory.h"
#include "studio/ColliderDetector.h"

namespace studio {

namespace display_manager_cpp {

template <class T>
void replace(T*& field, T* value) {
    if (field == value) {
        return;
    }
    if (value) {
        // The new value is retained before the old one is released, in case the old object held
        // the last other reference to it.
        value->retain();
    }
    if (field) {
        field->release();
    }
    field = value;
}

}  // namespace display_manager_cpp

// --- DecorativeDisplay -------------------------------------------------------------------------

DecorativeDisplay* DecorativeDisplay::create() {
    auto* display = new DecorativeDisplay();
    display->init();
    display->autorelease();
    return display;
}

DecorativeDisplay::~DecorativeDisplay() {
    // Setting null releases what the slot holds. These virtual calls resolve to this class while
    // its destructor runs, so an override in a subclass is not reached.
    setDisplay(nullptr);
    setDisplayData(nullptr);
    setColliderDetector(nullptr);
}

void DecorativeDisplay::setDisplay(ax::Node* display) { display_manager_cpp::replace(_display, display); }

void DecorativeDisplay::setDisplayData(DisplayData* data) { display_manager_cpp::replace(_displayData, data); }

void DecorativeDisplay::setColliderDetector(ColliderDetector* detector) {
    display_manager_cpp::replace(_colliderDetector, detector);
}

// --- DisplayManager ----------------------------------------------------------------------------

DisplayManager* DisplayManager::create(Bone* bone) {
    auto* manager = new DisplayManager();
    manager->init(bone);
    manager->autorelease();
    return manager;
}

DisplayManager::~DisplayManager() {
    // The slots let go of their nodes first, but the shown node survives on the manager's own
    // reference and can still be detached below.
    _decoDisplayList.clear();
    if (_displayRenderNode) {
        _displayRenderNode->removeFromParentAndCleanup(true);
        _displayRenderNode->release();
        _displayRenderNode = nullptr;
    }
}

bool DisplayManager::init(Bone* bone) {
    // Stored before the slots are built, because initDisplayList passes _bone to the factory. The
    // bone is not retained and must not be null.
    _bone = bone;
    initDisplayList(bone->getBoneData());
    return true;
}

void DisplayManager::detachBone() {
    for (DecorativeDisplay* slot : _decoDisplayList) {
        auto* armature = dynamic_cast<Armature*>(slot->getDisplay());
        // Looks through all slots, as hidden ones can hold armatures too, but leaves an armature
        // that has since been given another parent bone.
        if (armature && armature->getParentBone() == _bone) {
            armature->setParentBone(nullptr);
        }
    }
    _bone = nullptr;
}

void DisplayManager::initDisplayList(BoneData* boneData) {
    // A shown slot goes with the list.
    if (_currentDecoDisplay) {
        // _currentDecoDisplay would dangle once the list is cleared. Putting the index back to -1
        // also lets the next key frame show the same index again, which would otherwise count as
        // no change.
        setCurrentDecorativeDisplay(nullptr);
        _displayIndex = -1;
    }
    _decoDisplayList.clear();
    if (!boneData) {
        return;
    }
    for (DisplayData* data : boneData->displays) {
        DecorativeDisplay* slot = DecorativeDisplay::create();
        // The data goes in before the factory is called, since the slot is all that tells it what
        // to build.
        slot->setDisplayData(data);
        BoneDisplayFactory::createDisplay(_bone, slot);
        _decoDisplayList.pushBack(slot);
    }
}

void DisplayManager::changeDisplayWithIndex(int index, bool force) {
    _forceChangeDisplay = force;
    if (index == _displayIndex) {
        return;
    }
    // Key frames are expected to name existing displays; one that does not changes nothing.
    if (index >= static_cast<int>(_decoDisplayList.size())) {
        return;
    }
    _displayIndex = index;
    if (index >= 0) {
        setCurrentDecorativeDisplay(_decoDisplayList.at(static_cast<size_t>(index)));
    } else if (_displayRenderNode) {
        _displayRenderNode->removeFromParentAndCleanup(true);
        setCurrentDecorativeDisplay(nullptr);
    }
}

void DisplayManager::setCurrentDecorativeDisplay(DecorativeDisplay* display) {
    // The old detector is switched off before the new one is switched on, so showing the same slot
    // again leaves it active.
    if (_currentDecoDisplay && _currentDecoDisplay->getColliderDetector()) {
        _currentDecoDisplay->getColliderDetector()->setActive(false);
    }
    _currentDecoDisplay = display;
    if (display && display->getColliderDetector()) {
        display->getColliderDetector()->setActive(true);
    }
    ax::Node* node = display ? display->getDisplay() : nullptr;
    if (_displayRenderNode) {
        if (dynamic_cast<Armature*>(_displayRenderNode) && _bone) {
            _bone->setChildArmature(nullptr);
        }
        _displayRenderNode->removeFromParentAndCleanup(true);
        _displayRenderNode->release();
    }
    _displayRenderNode = node;
    if (!node) {
        _displayType = DisplayType::Unset;
        if (_bone) {
            _bone->displayShown(nullptr, static_cast<int>(_displayType));
        }
        return;
    }
    if (auto* armature = dynamic_cast<Armature*>(node)) {
        if (_bone) {
            _bone->setChildArmature(armature);
        }
        armature->setParentBone(_bone);
    } else if (auto* particles = dynamic_cast<ax::ParticleSystem*>(node)) {
        // Particles are started anew each time their slot is shown.
        particles->start();
    }
    if (_bone) {
        // The node has no parent to hand these down, so the bone's current colour and opacity are
        // copied when it is shown.
        node->setColor(_bone->getDisplayedColor());
        node->setOpacity(_bone->getDisplayedOpacity());
    }
    node->retain();
    // The flag outlasts a switch: after hiding slot 0, slot 1 also starts hidden.
    node->setVisible(_visible);
    _displayType = display->getDisplayData() ? display->getDisplayData()->displayType : DisplayType::Unset;
    if (_bone) {
        _bone->displayShown(node, static_cast<int>(_displayType));
    }
}

DecorativeDisplay* DisplayManager::getDecorativeDisplayByIndex(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _decoDisplayList.size()) {
        return nullptr;
    }
    return _decoDisplayList.at(static_cast<size_t>(index));
}

void DisplayManager::setVisible(bool visible) {
    if (!_displayRenderNode) {
        return;
    }
    _visible = visible;
    _displayRenderNode->setVisible(visible);
}

bool DisplayManager::containPoint(const ax::Vec2& point) const {
    if (!_visible || _displayIndex < 0 || !_currentDecoDisplay || !_displayRenderNode) {
        return false;
    }
    const DisplayData* data = _currentDecoDisplay->getDisplayData();
    if (!data || data->displayType != DisplayType::Sprite) {
        return false;
    }
    // A child with tag 0 is tested in place of the node itself when there is one.
    const ax::Node* target = _displayRenderNode->getChildByTag(0);
    return (target ? target : _displayRenderNode)->hitTest(point);
}

ax::Rect DisplayManager::getBoundingBox() const {
    return _displayRenderNode ? _displayRenderNode->getBoundingBox() : ax::Rect();
}

}  // namespace studio
