// The console's controls: hold buttons, click buttons, the keyboard.
#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "console/CSceneBase.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/SettingsStore.h"
#include "platform/NativeUtils.h"
#include "promo/Context.h"

namespace {
constexpr const char* kFrameKey = "console.frame";
constexpr const char* kFont = "fonts/arial.ttf";

engine::Size FrameSize(const char* frame) {
    engine::Sprite* probe = engine::Sprite::createWithSpriteFrameName(frame);
    return probe ? probe->getContentSize() : engine::Size();
}
}  // namespace

void CGameScene::InitCotroller() {
    const float W = m_sizeVisible.width, H = m_sizeVisible.height;
    const engine::Size b = FrameSize("down_1.png");
    const float bw = b.width, bh = b.height;
    const float fw = FrameSize("turn_1.png").width;
    const engine::Size small = FrameSize("small_20.png");
    const float w = small.width, h = small.height;
    const float Yref = (H - 440 - 140 - 30) - (H - 440 - 2 * bh) / 3;

    struct Hold {
        int id;
        const char* normal;
        const char* pressed;
        engine::Vec2 centre;
    };
    const Hold holds[] = {
        {BTN_LEFT, "left_1.png", "left_0.png", {bw, Yref - bh}},
        {BTN_RIGHT, "right_1.png", "right_0.png", {2.5f * bw, Yref - bh}},
        {BTN_DOWN, "down_1.png", "down_0.png", {1.75f * bw, Yref - 1.75f * bh}},
        {BTN_FIRE, "turn_1.png", "turn_0.png", {W - 0.4f * bh - fw / 2, Yref - bh - 20}},
    };
    for (const Hold& hold : holds) {
        engine::Button* button = engine::Button::create(hold.normal, hold.pressed, hold.normal);
        button->setScale(1.0f);
        button->setPosition(hold.centre);
        const int id = hold.id;
        button->addTouchEventListener([this, id](engine::Ref* sender, engine::Button::TouchEventType type) {
            OnButtonEvent(sender, static_cast<int>(type), id);
        });
        addChild(button);
        m_controls[id] = button;
    }

    struct Click {
        int id;
        const char* normal;
        const char* selected;
        engine::Vec2 centre;
        const char* label;
    };
    const Click clicks[] = {
        {BTN_RESET, "small_10.png", "small_11.png", {W / 2 - 1.5f * w, Yref + 50}, "Reset"},
        {BTN_START, "small_20.png", "small_21.png", {W / 2, Yref + 50}, "Start/Pause"},
        {BTN_SOUND, "small_20.png", "small_21.png", {W / 2 + 1.5f * w, Yref + 50}, "Sound"},
        {BTN_MORE, "small_20.png", "small_21.png", {W / 2 + 3 * w, Yref + 50}, "More"},
    };
    std::vector<engine::MenuItemSprite*> items;
    for (const Click& click : clicks) {
        const int id = click.id;
        auto* item = engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(click.normal),
                                                    engine::Sprite::createWithSpriteFrameName(click.selected),
                                                    [this, id](engine::Ref* sender) { OnButtonClick(sender, id); });
        item->setPosition(click.centre);
        items.push_back(item);
        m_controls[id] = item;
    }
    engine::Menu* menu = engine::Menu::create(items);
    menu->setPosition(0, 0);
    addChild(menu);
    // Labels in the order start, reset, sound, more.
    for (int index : {1, 0, 2, 3}) {
        const Click& click = clicks[index];
        engine::Label* label = engine::Label::createWithTTF(click.label, kFont, 14);
        label->setTextColor(engine::Color4B(0, 0, 0, 255));
        label->setPosition(click.centre.x, click.centre.y - h / 2);
        addChild(label);
    }
}

void CGameScene::CreateKeyListener() {
    auto listener = std::make_shared<engine::KeyboardListener>();
    struct KeyControl {
        engine::KeyCode key;
        int id;
        const char* name;
    };
    static const KeyControl kKeys[] = {
        {engine::KeyCode::W, BTN_UP, "W"},    {engine::KeyCode::D, BTN_RIGHT, "D"},
        {engine::KeyCode::S, BTN_DOWN, "S"},  {engine::KeyCode::A, BTN_LEFT, "A"},
        {engine::KeyCode::K, BTN_FIRE, "K"},
    };
    listener->onKeyPressed = [this](engine::KeyCode key) {
        if (key == engine::KeyCode::Space) {
            OnButtonClick(nullptr, BTN_START);
            return;
        }
        for (const KeyControl& k : kKeys) {
            if (k.key != key) continue;
            ENGINE_LOG("%s Pressed", k.name);
            OnButtonPressed(k.id);
        }
    };
    listener->onKeyReleased = [this](engine::KeyCode key) {
        for (const KeyControl& k : kKeys) {
            if (k.key != key) continue;
            ENGINE_LOG("%s Released", k.name);
            OnButtonReleased(k.id);
        }
    };
    engine::Director::getInstance()->getEventDispatcher()->addKeyboardListener(listener, this);
}

bool CGameScene::GetControlCentre(int id, engine::Vec2& centre) const {
    auto it = m_controls.find(id);
    if (it == m_controls.end()) return false;
    centre = it->second->getParent()->convertToWorldSpace(it->second->getPosition());
    return true;
}

void CGameScene::OnButtonEvent(engine::Ref* /*sender*/, int touchEvent, int id) {
    if (id < 0 || id > BTN_FIRE) return;
    switch (static_cast<engine::Button::TouchEventType>(touchEvent)) {
        case engine::Button::TouchEventType::BEGAN:
            if (m_bPause) return;
            m_bButtonHeld[id] = true;
            OnButtonPressed(id);
            break;
        case engine::Button::TouchEventType::ENDED:
        case engine::Button::TouchEventType::CANCELED:
            // A press the scene heard is always released, even when a pause came in between: otherwise
            // the game would go on as if the button were held. A press the pause dropped has no release.
            if (!m_bButtonHeld[id]) return;
            m_bButtonHeld[id] = false;
            OnButtonReleased(id);
            break;
        case engine::Button::TouchEventType::MOVED: break;
    }
}

void CGameScene::OnButtonPressed(int id) {
    if (m_iCurSceneID == SCENE_GAMEOVER || m_iCurSceneID == SCENE_CHOOSE)
        CGeneralManager::getInstance()->PlayEffect(EFFECT_CHANGE2);
    CSceneBase* scene = GetScene(m_iCurSceneID);
    if (!scene) return;
    switch (id) {
        case BTN_UP: scene->OnUpBtnPressed(); break;
        case BTN_RIGHT: scene->OnRightBtnPressed(); break;
        case BTN_DOWN: scene->OnDownPressed(); break;
        case BTN_LEFT: scene->OnLeftBtnPressed(); break;
        case BTN_FIRE: scene->OnFireBtnPressed(); break;
        default: break;
    }
}

void CGameScene::OnButtonReleased(int id) {
    CSceneBase* scene = GetScene(m_iCurSceneID);
    if (!scene) return;
    switch (id) {
        case BTN_UP: scene->OnUpBtnReleased(); break;
        case BTN_RIGHT: scene->OnRightBtnReleased(); break;
        case BTN_DOWN: scene->OnDownReleased(); break;
        case BTN_LEFT: scene->OnLeftBtnReleased(); break;
        case BTN_FIRE: scene->OnFireBtnReleased(); break;
        default: break;
    }
}

void CGameScene::SetPaused(bool paused) {
    m_bPause = paused;
    m_pPauseIcon->setVisible(paused);
    if (paused)
        unschedule(kFrameKey);
    else if (!isScheduled(kFrameKey))
        schedule([this](float dt) { OnFrame(dt); }, kFrameKey);
}

void CGameScene::OnButtonClick(engine::Ref* /*sender*/, int id) {
    CGeneralManager* gm = CGeneralManager::getInstance();
    switch (id) {
        case BTN_START:
            gm->PlayEffect(EFFECT_CHANGE2);
            if (m_iCurSceneID <= SCENE_CHOOSE) {
                if (CSceneBase* scene = GetScene(m_iCurSceneID)) scene->OnStart();
            } else {
                SetPaused(!m_bPause);
            }
            break;
        case BTN_SOUND: {
            bool on = !gm->GetSoundState();
            gm->SetSoundState(on);
            if (on) {
                m_pSoundIcon->setSpriteFrame("sound_on.png");
                gm->PlayEffect(EFFECT_SOUNDON);
                if (m_iCurSceneID <= SCENE_CHOOSE) gm->PlayMusic(BGM_START, true);
            } else {
                m_pSoundIcon->setSpriteFrame("sound_off.png");
                engine::AudioEngine::getInstance()->pauseBackgroundMusic();
            }
            break;
        }
        case BTN_RESET:
            gm->PlayEffect(EFFECT_CHANGE2);
            if (m_bPause) SetPaused(false);
            if (m_iCurSceneID > SCENE_CHOOSE) RunScene(SCENE_GAMEOVER);
            break;
        case BTN_MORE: {
            Context* context = Context::getInstance();
            if (context->listGameAds.empty()) return;
            SetPaused(true);
            gm->PlayEffect(EFFECT_CHANGE2);
            engine::SettingsStore* store = engine::SettingsStore::getInstance();
            if (!store->getBoolForKey(SettingKey::PLUSSHOW, false)) {
                store->setBoolForKey(SettingKey::PLUSSHOW, true);
                if (!context->plusPackage.empty()) NativeUtils::openGooglePlus(context->plusPackage.c_str());
            }
            context->showMoreGame();
            break;
        }
        default: break;
    }
}
