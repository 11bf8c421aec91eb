/*
 * Puts pictures on widget sprites, sorts font names into kinds and fits labels into a widget. A
 * plain sprite that finds no picture is emptied rather than left with an old one, while a
 * nine-slice sprite handles its own loading.
 */
#include "ui/SpriteSupport.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "ui/Scale9Sprite.h"

namespace ax::ui::spritesupport {

namespace {

// Clears the rectangle as well as the texture, so no size of an earlier picture stays behind.
void empty(Sprite* sprite) {
    sprite->setTexture(nullptr);
    sprite->setTextureRect(Rect::ZERO, false, Size::ZERO);
}

}  // namespace

void loadPicture(Sprite* sprite, std::string_view name, Widget::TextureResType type, std::string_view owner) {
    if (type == Widget::TextureResType::LOCAL) {
        // An empty file name clears the sprite without a log entry, unlike an empty frame name
        // below, which keeps the current picture.
        if (name.empty()) {
            empty(sprite);
            return;
        }
        TextureCache* cache = Director::getInstance()->getTextureCache();
        // A missing cache is treated like a file that cannot be loaded.
        Texture2D* texture = cache == nullptr ? nullptr : cache->addImage(name);
        if (texture == nullptr) {
            log(LogLevel::Warn, "{}{}: can't load image \"{}\"; the image stays empty\n", owner, name);
            empty(sprite);
            return;
        }
        sprite->setTexture(texture);
        // Shows the whole texture, from its origin to its full size.
        sprite->setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
    } else if (type == Widget::TextureResType::PLIST) {
        if (name.empty()) {
            return;
        }
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (frame == nullptr) {
            log(LogLevel::Warn, "{}{}: no sprite frame \"{}\"; the image stays empty\n", owner, name);
            empty(sprite);
            return;
        }
        sprite->setSpriteFrame(frame);
    }
}

void loadPicture(Scale9Sprite* sprite, std::string_view name, Widget::TextureResType type) {
    if (name.empty()) {
        return;
    }
    if (type == Widget::TextureResType::LOCAL) {
        sprite->initWithFile(name);
    } else if (type == Widget::TextureResType::PLIST) {
        sprite->initWithSpriteFrameName(name);
    }
}

void setProgram(Sprite* sprite, uint32_t program) { sprite->setBuiltinProgram(program); }

}  // namespace ax::ui::spritesupport

namespace ax::ui::spritesupport {

FontKind fontKindOf(std::string_view name) {
    // Existence is asked first, so a ".fnt" name with no file behind it counts as a system font.
    if (!FileUtils::getInstance()->isFileExist(name)) {
        return FontKind::System;
    }
    std::string lower(name);
    // Takes unsigned char because std::tolower is undefined for negative values. "Title.FNT"
    // becomes "title.fnt" and is a bitmap font.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find(".fnt") != std::string::npos ? FontKind::BitmapFont : FontKind::TrueType;
}

void fitScaledLabel(Node* label, const Size& contentSize, bool ignoreSize) {
    if (ignoreSize) {
        label->setScale(1.0f);
    } else {
        const Size size = label->getContentSize();
        // A label without text may have no size, and the scales below divide by it.
        if (size.width <= 0.0f || size.height <= 0.0f) {
            label->setScale(1.0f);
            return;
        }
        // Each axis is scaled on its own: a 50 × 20 label in a 100 × 30 area gets 2 and 1.5, so
        // its proportions can change.
        label->setScaleX(contentSize.width / size.width);
        label->setScaleY(contentSize.height / size.height);
    }
    label->setPosition(Vec2(contentSize.width / 2.0f, contentSize.height / 2.0f));
}

}  // namespace ax::ui::spritesupport
