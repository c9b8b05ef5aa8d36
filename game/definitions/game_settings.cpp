/*
 * Ties each text key of the settings asset to a member of GameSettings, so that the reflection
 * layer can reach the members by name.
 */
#include "game/definitions/game_settings.h"
#include "engine/scene/reflection.h"

// The strings are the names content uses, so renaming one here cuts it off from assets that still
// hold the old name. A new member needs its own entry. Required() follows the entries of the two
// entity templates, holeEc and enemyEc.
LT_REFLECT(GameSettings, "GameSettings",
           t.Field("lineMat", &GameSettings::lineMat)
               .Field("specialLineMat", &GameSettings::specialLineMat)
               .Field("holeEc", &GameSettings::holeEc)
               .Required()
               .Field("holeMat", &GameSettings::holeMat)
               .Field("stencilBackMat", &GameSettings::stencilBackMat)
               .Field("playerMoveSpeed", &GameSettings::playerMoveSpeed)
               .Field("rotateSpeed", &GameSettings::rotateSpeed)
               .Field("cameraFollowDir", &GameSettings::cameraFollowDir)
               .Field("cameraFollowDis", &GameSettings::cameraFollowDis)
               .Field("lineMaxLen", &GameSettings::lineMaxLen)
               .Field("enemyEc", &GameSettings::enemyEc)
               .Required()
               .Field("enemyMoveSpeed", &GameSettings::enemyMoveSpeed)
               .Field("eyeLen", &GameSettings::eyeLen)
               .Field("enemyMat", &GameSettings::enemyMat)
               .Field("nutralMat", &GameSettings::nutralMat)
               .Field("endlessLevels", &GameSettings::endlessLevels))
