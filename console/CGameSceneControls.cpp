// The console's controls: hold buttons, click buttons, the keyboard.
#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "console/CSceneBase.h"
#include "console/MoreGamesOpener.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Platform.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/SettingsStore.h"
#include "platform/NativeUtils.h"

namespace {
constexpr const char* kFrameKey = "console.frame";
constexpr const char* kFont = "fonts/arial.ttf";
constexpr int kTouchHolder = -1;  // the on-screen button, beside the key codes that hold a control

// What a key or gamepad button does: a hold control or a click control by its id, or one of these.
enum KeyAction { ACT_CLOSE_PANEL = 100, ACT_LEGEND, ACT_FULLSCREEN, ACT_SELECTOR };

struct KeyBinding {
    engine::KeyCode key;
    int action;
};
// Every key the console answers to; all others are ignored.
constexpr KeyBinding kKeyBindings[] = {
    {engine::KeyCode::W, BTN_UP},         {engine::KeyCode::Up, BTN_UP},         {engine::KeyCode::PadUp, BTN_UP},
    {engine::KeyCode::D, BTN_RIGHT},      {engine::KeyCode::Right, BTN_RIGHT},   {engine::KeyCode::PadRight, BTN_RIGHT},
    {engine::KeyCode::S, BTN_DOWN},       {engine::KeyCode::Down, BTN_DOWN},     {engine::KeyCode::PadDown, BTN_DOWN},
    {engine::KeyCode::A, BTN_LEFT},       {engine::KeyCode::Left, BTN_LEFT},     {engine::KeyCode::PadLeft, BTN_LEFT},
    {engine::KeyCode::K, BTN_FIRE},       {engine::KeyCode::Return, BTN_FIRE},   {engine::KeyCode::PadA, BTN_FIRE},
    {engine::KeyCode::Space, BTN_START},  {engine::KeyCode::P, BTN_START},       {engine::KeyCode::PadStart, BTN_START},
    {engine::KeyCode::R, BTN_RESET},      {engine::KeyCode::Backspace, BTN_RESET}, {engine::KeyCode::PadBack, BTN_RESET},
    {engine::KeyCode::G, ACT_SELECTOR},
    {engine::KeyCode::Escape, ACT_CLOSE_PANEL},
    {engine::KeyCode::F1, ACT_LEGEND},    {engine::KeyCode::Question, ACT_LEGEND},
    {engine::KeyCode::F11, ACT_FULLSCREEN},
};

int ActionOf(engine::KeyCode key) {
    for (const KeyBinding& b : kKeyBindings)
        if (b.key == key) return b.action;
    return -1;
}

struct LegendLine {
    const char* text;
    const engine::PlayerControl* needs;  // shown only where the platform offers it; null: always
};
constexpr engine::PlayerControl kQuitKey = engine::PlayerControl::QuitKey;
constexpr engine::PlayerControl kGamepads = engine::PlayerControl::Gamepads;
constexpr engine::PlayerControl kReplayKeys = engine::PlayerControl::ReplayKeys;
constexpr LegendLine kLegendLines[] = {
    {"KEYS", nullptr},
    {"Arrows, W A S D: move", nullptr},
    {"K, Enter: rotate / fire", nullptr},
    {"Space, P: start / pause", nullptr},
    {"R, Backspace: reset", nullptr},
    {"G: game selector on / off", nullptr},
    {"Esc: close the panel", nullptr},
    {"F11: fullscreen", nullptr},
    {"Ctrl+Q: quit", &kQuitKey},
    {"F1, ?: these keys", nullptr},
    {"GAMEPAD", &kGamepads},
    {"D-pad, left stick: move", &kGamepads},
    {"A: fire   Start: pause", &kGamepads},
    {"Back: reset", &kGamepads},
    {"REPLAY: Space, P: pause", &kReplayKeys},
    {"Right: step  Up, Down: speed", &kReplayKeys},
    {"", nullptr},
    {"Any key goes on", nullptr},
};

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
        // Where a four-way pad has it; only the selector's games use it, so it shows only with the selector.
        {BTN_UP, "up_1.png", "up_0.png", {1.75f * bw, Yref - 0.25f * bh}},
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
    m_controls[BTN_UP]->setVisible(IsSelectorOn());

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
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    auto keys = std::make_shared<engine::KeyboardListener>();
    keys->onKeyPressed = [this](engine::KeyCode key) { OnKey(key, true); };
    keys->onKeyReleased = [this](engine::KeyCode key) { OnKey(key, false); };
    events->addKeyboardListener(keys, this);
    auto focus = std::make_shared<engine::FocusListener>();
    focus->onFocusChanged = [this](bool focused) { OnFocusChanged(focused); };
    events->addFocusListener(focus, this);
}

void CGameScene::OnKey(engine::KeyCode key, bool down) {
    const int code = static_cast<int>(key);
    const int action = ActionOf(key);
    if (down && IsLegendShown()) {  // the key that dismisses the legend does nothing else
        ShowLegend(false);
        return;
    }
    const bool hold = action >= BTN_UP && action <= BTN_FIRE;
    // The panel is modal: only Escape reaches the console, and releases of what was held before.
    if (m_pMoreGames && m_pMoreGames->IsOpen()) {
        if (down && action == ACT_CLOSE_PANEL) m_pMoreGames->Close();
        if (!down && hold) HoldReleased(action, code, false);
        return;
    }
    if (hold) {
        ENGINE_LOG("%s %s", engine::keyName(key), down ? "Pressed" : "Released");
        if (down)
            HoldPressed(action, code);
        else
            HoldReleased(action, code, false);
        return;
    }
    if (!down) return;
    switch (action) {
        case BTN_START:
        case BTN_RESET: OnButtonClick(nullptr, action); break;
        case ACT_LEGEND: ShowLegend(true); break;
        case ACT_FULLSCREEN: engine::Platform::toggleFullscreen(); break;
        case ACT_SELECTOR: SetSelector(!IsSelectorOn()); break;
        default: break;
    }
}

void CGameScene::OnFocusChanged(bool focused) {
    // A game left alone in a window behind others would be lost unseen; it waits for the player.
    if (!focused) PauseRunningGame();
}

void CGameScene::PauseRunningGame() {
    if (m_iCurSceneID > SCENE_CHOOSE && !m_bPause) SetPaused(true);
}

void CGameScene::HoldPressed(int id, int holder) {
    if (!m_holders[id].insert(holder).second || m_holders[id].size() > 1) return;
    DeliverDeferredReleases();  // the scene hears every press and release in the order they came
    m_bPressUnplayed[id] = true;
    OnButtonPressed(id);
}

void CGameScene::HoldReleased(int id, int holder, bool cancelled) {
    if (m_holders[id].erase(holder) == 0 || !m_holders[id].empty()) return;
    DeliverDeferredReleases();
    // A press shorter than a frame acts once, as one held for a frame does. While paused no frame
    // comes, and the scene hears the release at once, as it does a cancelled touch.
    if (m_bPressUnplayed[id] && !m_bPause && !cancelled) {
        m_bReleaseDeferred[id] = true;
        return;
    }
    OnButtonReleased(id);
}

void CGameScene::DeliverDeferredReleases() {
    for (int id = BTN_UP; id <= BTN_FIRE; ++id) {
        if (!m_bReleaseDeferred[id]) continue;
        m_bReleaseDeferred[id] = false;
        OnButtonReleased(id);
    }
}

void CGameScene::AfterFrame() {
    for (bool& unplayed : m_bPressUnplayed) unplayed = false;
    DeliverDeferredReleases();
}

bool CGameScene::IsSelectorOn() const {
    return engine::SettingsStore::getInstance()->getBoolForKey(SettingKey::SELECTOR, false);
}

void CGameScene::SetSelector(bool on) {
    engine::SettingsStore::getInstance()->setBoolForKey(SettingKey::SELECTOR, on);
    ENGINE_LOG("Game selector %s", on ? "on" : "off");
    m_controls[BTN_UP]->setVisible(on);
    // A game in play goes on; the screen between games becomes what the setting says at once.
    if (m_iCurSceneID == SCENE_CHOOSE) RunScene(SCENE_CHOOSE);
}

std::vector<const char*> CGameScene::LegendLines(bool (*offers)(engine::PlayerControl)) {
    std::vector<const char*> lines;
    for (const LegendLine& line : kLegendLines)
        if (!line.needs || offers(*line.needs)) lines.push_back(line.text);
    return lines;
}

bool CGameScene::IsLegendShown() const { return m_pLegend && m_pLegend->isVisible(); }

void CGameScene::ShowLegend(bool shown) {
    if (!m_pLegend) {
        if (!shown) return;
        // Over the board, and a little beyond it, so that the longest line fits.
        constexpr float kWidth = 280, kLineHeight = 22, kMargin = 16;
        const std::vector<const char*> lines = LegendLines(&engine::Platform::offers);
        const float height = kLineHeight * static_cast<float>(lines.size()) + 2 * kMargin;
        m_pLegend = engine::LayerColor::create(engine::Color4B(20, 20, 20, 230), kWidth, height);
        m_pLegend->setPosition(255 - kWidth / 2, m_sizeVisible.height - 360 - height / 2);
        float y = height - kMargin - kLineHeight / 2;
        for (const char* line : lines) {
            engine::Label* label = engine::Label::createWithTTF(line, kFont, 16);
            label->setTextColor(engine::Color4B(255, 255, 255, 255));
            label->setPosition(kWidth / 2, y);
            m_pLegend->addChild(label);
            y -= kLineHeight;
        }
        addChild(m_pLegend, 10);
    }
    m_pLegend->setVisible(shown);
    // A game under the legend cannot be seen: it waits, as when the window loses the focus.
    if (shown) PauseRunningGame();
}

bool CGameScene::GetControlCentre(int id, engine::Vec2& centre) const {
    auto it = m_controls.find(id);
    if (it == m_controls.end() || !it->second->isVisible()) return false;
    centre = it->second->getParent()->convertToWorldSpace(it->second->getPosition());
    return true;
}

void CGameScene::OnButtonEvent(engine::Ref* /*sender*/, int touchEvent, int id) {
    if (id < 0 || id > BTN_FIRE) return;
    switch (static_cast<engine::Button::TouchEventType>(touchEvent)) {
        case engine::Button::TouchEventType::BEGAN:
            if (m_bPause) return;
            HoldPressed(id, kTouchHolder);
            break;
        case engine::Button::TouchEventType::ENDED:
        case engine::Button::TouchEventType::CANCELED:
            // A press the scene heard is always released, even when a pause came in between: otherwise
            // the game would go on as if the button were held. A press the pause dropped has no release.
            HoldReleased(id, kTouchHolder, touchEvent == static_cast<int>(engine::Button::TouchEventType::CANCELED));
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
            if (!m_pMoreGames || !m_pMoreGames->HasGames()) return;
            SetPaused(true);
            gm->PlayEffect(EFFECT_CHANGE2);
            engine::SettingsStore* store = engine::SettingsStore::getInstance();
            if (!store->getBoolForKey(SettingKey::PLUSSHOW, false)) {
                store->setBoolForKey(SettingKey::PLUSSHOW, true);
                const std::string page = m_pMoreGames->PlusPackage();
                if (!page.empty()) NativeUtils::openGooglePlus(page.c_str());
            }
            m_pMoreGames->Open();
            break;
        }
        default: break;
    }
}
