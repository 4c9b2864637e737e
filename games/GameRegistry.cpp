// The built-in scenes: one instance of each, under its id.
#include "games/GameRegistry.h"

#include "console/CGameScene.h"
#include "console/CSceneBase.h"
#include "games/CChooseGame.h"
#include "games/CFlappyBirdGame.h"
#include "games/CFroggerGame.h"
#include "games/CGameOver.h"
#include "games/CMatchGame.h"
#include "games/CPinballGame.h"
#include "games/CRacingGame.h"
#include "games/CSnakeGame.h"
#include "games/CTankGame.h"
#include "games/CTetrisGame.h"

void RegisterBuiltInGames(CGameScene& console) {
    CGameScene* const c = &console;
    console.RegisterScene(SCENE_GAMEOVER, new CGameOver(c));
    console.RegisterScene(SCENE_CHOOSE, new CChooseGame(c));
    console.RegisterScene(SCENE_TANK, new CTankGame(c));
    console.RegisterScene(SCENE_RACING, new CRacingGame(c));
    console.RegisterScene(SCENE_SNAKE, new CSnakeGame(c));
    console.RegisterScene(SCENE_MATCH, new CMatchGame(c));
    console.RegisterScene(SCENE_FROGGER, new CFroggerGame(c));
    console.RegisterScene(SCENE_PINBALL, new CPinballGame(c));
    console.RegisterScene(SCENE_TETRIS, new CTetrisGame(c, false));
    console.RegisterScene(SCENE_FLAPPYBIRD, new CFlappyBirdGame(c));
    console.RegisterScene(SCENE_TETRIS_EXTENDED, new CTetrisGame(c, true));
}
