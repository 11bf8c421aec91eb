/*
 * Asks ShaderManager for each program type twice and checks that the same pointer comes back, with
 * the expected ids and uniforms. The inner block ends the manager before the backend singletons it
 * used are destroyed, the driver last.
 */
#include "utils/ShaderManager.h"

#include <gtest/gtest.h>

#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/DriverBase.h"

namespace vdl::utils {
namespace {

TEST(ShaderManagerTest, EachProgramIsMadeOnceWithItsCustomIdsAndUniforms) {
  {
    ShaderManager shaders;
    struct Case {
      int32_t type;
      const char* uniform;
    };
    const Case cases[] = {{0, "u_opacity"}, {1, "u_heightScale"}, {2, "u_MVPMatrix"}};
    for (const Case& c : cases) {
      ax::backend::Program* program = shaders.getProgram(c.type);
      ASSERT_NE(program, nullptr) << c.type;
      EXPECT_EQ(shaders.getProgram(c.type), program) << c.type;
      EXPECT_EQ(program->getProgramType(), 4096) << c.type;
      // The id is 4096 plus the type, so type 2 gives 4098, while the program type stays 4096 for
      // all three.
      EXPECT_EQ(program->getProgramId(), 4096u + static_cast<uint32_t>(c.type)) << c.type;
      EXPECT_TRUE(program->getUniformLocation(c.uniform)) << c.type << " " << c.uniform;
    }
    EXPECT_GE(shaders.getProgram(1)->getUniformLocation("u_tex1").stages[1].location, 0);
    // One past the last known type yields null.
    EXPECT_EQ(shaders.getProgram(3), nullptr);
  }
  ax::backend::ProgramManager::destroyInstance();
  ax::backend::ShaderCache::destroyInstance();
  ax::backend::DriverBase::destroyInstance();
}

}  // namespace
}  // namespace vdl::utils
