#include "console/CGameScene.h"

#include <algorithm>

#include "console/CGeneralManager.h"
#include "console/CSceneBase.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/core/Log.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"

namespace {
constexpr const char* kLit = "black.png";
constexpr const char* kDark = "empty.png";
constexpr const char* kFrameKey = "console.frame";

// The picture the board shows until the first game redraws it.
constexpr int kStartPicture[] = {12, 13, 14, 15, 16, 23, 27, 33, 34, 35, 36, 43, 47, 52, 53, 54, 55, 56,
                                 75, 76, 77, 78, 89, 98, 107, 116, 126, 146, 147, 148, 155, 165, 175, 186, 187, 188};
}  // namespace

engine::Scene* CGameScene::CreateScene(GameRegistrar registerGames, MoreGamesOpener* moreGames) {
    engine::Scene* scene = engine::Scene::create();
    if (CGameScene* console = create(registerGames, moreGames)) scene->addChild(console);
    return scene;
}

CGameScene* CGameScene::create(GameRegistrar registerGames, MoreGamesOpener* moreGames) {
    auto* console = new CGameScene(registerGames, moreGames);
    if (!console->initConsole()) {
        delete console;
        return nullptr;
    }
    console->autorelease();
    return console;
}

bool CGameScene::initConsole() {
    if (!initWithColor(engine::Color4B(255, 255, 255, 255))) return false;
    InitData();
    InitUI();
    InitBrick();
    InitCotroller();
    CreateKeyListener();
    CreateGameObj();
    // With the selector a player chooses first; without it the block game starts at once.
    RunScene(IsSelectorOn() ? SCENE_CHOOSE : SCENE_TETRIS);
    CGeneralManager::getInstance()->PlayMusic(BGM_START, true);
    schedule([this](float dt) { OnFrame(dt); }, kFrameKey);
    return true;
}

CGameScene::~CGameScene() {
    for (auto& [id, scene] : m_mapSceneObj) delete scene;
    m_mapSceneObj.clear();
}

void CGameScene::InitData() {
    m_sizeVisible = engine::Director::getInstance()->getVisibleSize();
    m_bPause = false;
}

void CGameScene::InitBrick() {
    bool lit[BOARD_ROWS * BOARD_COLS] = {};
    for (int cell : kStartPicture) lit[cell] = true;
    const float H = m_sizeVisible.height;
    for (int row = 0; row < BOARD_ROWS; ++row) {
        for (int col = 0; col < BOARD_COLS; ++col) {
            bool on = lit[row * BOARD_COLS + col];
            engine::Sprite* cell = engine::Sprite::createWithSpriteFrameName(on ? kLit : kDark);
            cell->setPosition(156 + 22.0f * col, H - 151 - 22.0f * row);
            addChild(cell);
            m_pBrick[row][col] = cell;
            m_bBrickState[row][col] = on ? 1 : 0;
        }
    }
}

void CGameScene::CreateGameObj() {
    if (m_registerGames) m_registerGames(*this);
}

void CGameScene::RegisterScene(int id, CSceneBase* scene) {
    auto it = m_mapSceneObj.find(id);
    if (it != m_mapSceneObj.end()) {
        delete it->second;
        it->second = scene;
    } else {
        m_mapSceneObj[id] = scene;
    }
}

CSceneBase* CGameScene::GetScene(int id) const {
    auto it = m_mapSceneObj.find(id);
    return it == m_mapSceneObj.end() ? nullptr : it->second;
}

void CGameScene::OnFrame(float dt) {
    if (CSceneBase* scene = GetScene(m_iCurSceneID)) scene->Play(dt * 1000.0f);
    AfterFrame();
}

void CGameScene::RunScene(int id) {
    ENGINE_LOG("Old Scene: %d   Current Scene: %d", m_iCurSceneID, id);
    m_iCurSceneID = id;
    if (CSceneBase* scene = GetScene(id)) scene->Init();
}

void CGameScene::UpdateBrick(int row, int col, bool isSmall, bool lit) {
    const int rows = isSmall ? PREVIEW_SIZE : BOARD_ROWS, cols = isSmall ? PREVIEW_SIZE : BOARD_COLS;
    if (row < 0 || row >= rows || col < 0 || col >= cols) {
        ENGINE_LOG("UpdateBrick: cell (%d, %d) is off the %s", row, col, isSmall ? "preview" : "board");
        return;
    }
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(lit ? kLit : kDark);
    if (isSmall) {
        m_pSmallBrick[row][col]->setSpriteFrame(frame);
        return;
    }
    m_bBrickState[row][col] = lit ? 1 : 0;
    m_pBrick[row][col]->setSpriteFrame(frame);
}

void CGameScene::UpdateBricks(int firstRow, int firstCol, int endRow, int endCol) {
    CSceneBase* scene = GetScene(m_iCurSceneID);
    if (!scene) return;
    // -1 means from the first row or column; no start reaches before the board.
    const int r0 = std::max(firstRow, 0);
    const int r1 = (endRow == -1 || endRow >= BOARD_ROWS) ? BOARD_ROWS : endRow;
    const int c0 = std::max(firstCol, 0);
    const int c1 = (endCol == -1 || endCol >= BOARD_COLS) ? BOARD_COLS : endCol;
    for (int row = r0; row < r1; ++row) {
        for (int col = c0; col < c1; ++col) {
            auto s = static_cast<uint8_t>(scene->GetBrickState(row, col) & 0xFF);
            if ((s != 0) != (m_bBrickState[row][col] != 0)) UpdateBrick(row, col, false, s != 0);
        }
    }
}

void CGameScene::UpdateSmallBricks() {
    CSceneBase* scene = GetScene(m_iCurSceneID);
    if (!scene) return;
    for (int row = 0; row < PREVIEW_SIZE; ++row)
        for (int col = 0; col < PREVIEW_SIZE; ++col)
            UpdateBrick(row, col, true, (scene->GetSmallBrickState(row, col) & 0xFF) != 0);
}

void CGameScene::ResetBricks() {
    for (int row = 0; row < BOARD_ROWS; ++row)
        for (int col = 0; col < BOARD_COLS; ++col) UpdateBrick(row, col, false, false);
}

void CGameScene::ResetSmallBricks() {
    for (int row = 0; row < PREVIEW_SIZE; ++row)
        for (int col = 0; col < PREVIEW_SIZE; ++col) UpdateBrick(row, col, true, false);
}

bool CGameScene::IsCellShownLit(int row, int col) const { return m_pBrick[row][col]->getSpriteFrameName() == kLit; }

bool CGameScene::IsPreviewCellShownLit(int row, int col) const {
    return m_pSmallBrick[row][col]->getSpriteFrameName() == kLit;
}

std::string CGameScene::ShownBoard() const {
    std::string out;
    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLS; ++c) out += IsCellShownLit(r, c) ? '#' : '.';
        out += '\n';
    }
    return out;
}

std::string CGameScene::ShownPreview() const {
    std::string out;
    for (int r = 0; r < PREVIEW_SIZE; ++r) {
        for (int c = 0; c < PREVIEW_SIZE; ++c) out += IsPreviewCellShownLit(r, c) ? '#' : '.';
        out += '\n';
    }
    return out;
}
