/*
 * Checks how a material's pass puts its render state into the renderer, and what a cloned material
 * shares with its source. The fixture's renderer is the shared state: tests set it or bind a pass,
 * then read it back. Drawing a pass only prepares a command; its state is seen inside the
 * command's before callback while the frame runs.
 */
#include "renderer/Material.h"

#include "RenderFixture.h"

namespace ax::testing {
namespace {

class MaterialTest : public RenderFixture {
protected:
  Material* material() {
    Material* made = Material::createWithProgramState(newState(backend::POSITION_UCOLOR));
    EXPECT_NE(made, nullptr);
    return made;
  }
};

TEST_F(MaterialTest, PassWithoutSettingsDrawsWithTheDefaultsAndRestoresTheRenderer) {
  Material* made = material();
  Pass* pass = made->getTechnique()->getPassByIndex(0);
  MeshCommand command;
  // These three values differ from what the pass applies, so the checks after the frame can tell a
  // real restore from state that was never touched.
  renderer->setDepthTest(false);
  renderer->setCullMode(backend::CullMode::FRONT);
  renderer->setWinding(backend::Winding::CLOCK_WISE);
  // Both locals start at values the test does not expect, so a callback that never runs fails the
  // checks.
  backend::CullMode cullWhileDrawn = backend::CullMode::NONE;
  bool depthTestWhileDrawn = false;
  pass->draw(&command, 0.0f, nullptr, nullptr, backend::PrimitiveType::TRIANGLE, backend::IndexFormat::U_SHORT, 0,
             Mat4::IDENTITY);
  auto before = command.getBeforeCallback();
  // Setting a callback replaces the pass's own, so that one is captured by value and run first;
  // without it the samples would show the renderer's earlier state.
  command.setBeforeCallback([&, before] {
    before();
    cullWhileDrawn = renderer->getCullMode();
    depthTestWhileDrawn = renderer->getDepthTest();
  });
  frame(Color4F(0.0f, 0.0f, 0.0f, 1.0f), [] {});
  EXPECT_EQ(cullWhileDrawn, backend::CullMode::BACK);
  EXPECT_TRUE(depthTestWhileDrawn);
  EXPECT_TRUE(command.getPipelineDescriptor().blendDescriptor.blendEnabled);
  EXPECT_EQ(command.getPipelineDescriptor().blendDescriptor.destinationRGBBlendFactor, backend::BlendFactor::ZERO);
  EXPECT_FALSE(renderer->getDepthTest());
  EXPECT_EQ(renderer->getCullMode(), backend::CullMode::FRONT);
  EXPECT_EQ(renderer->getWinding(), backend::Winding::CLOCK_WISE);
}

TEST_F(MaterialTest, PassBlockWinsOverMaterialBlockAndCullSideComesAfterCullOff) {
  Material* made = material();
  Pass* pass = made->getTechnique()->getPassByIndex(0);
  made->getRenderState().getStateBlock().setDepthWrite(false);
  pass->getRenderState().getStateBlock().setDepthWrite(true);
  pass->getRenderState().getStateBlock().setCullFace(false);
  pass->getRenderState().getStateBlock().setCullFaceSide(backend::CullMode::FRONT);
  MeshCommand command;
  // The pass's depth write of true must beat the material's false, and FRONT must survive although
  // culling was switched off on the same block.
  RenderState::bindPass(pass, &command);
  EXPECT_TRUE(renderer->getDepthWrite());
  EXPECT_EQ(renderer->getCullMode(), backend::CullMode::FRONT);
}

TEST_F(MaterialTest, CloneCopiesTechniquesAndKeepsTheCurrentOneByName) {
  Material* made = material();
  made->getTechnique()->setName("main");
  Material* copy = made->clone();
  ASSERT_EQ(copy->getTechniques().size(), 1u);
  EXPECT_NE(copy->getTechnique(), made->getTechnique());
  EXPECT_EQ(copy->getTechnique()->getName(), "main");
  EXPECT_EQ(copy->getTechnique()->getMaterial(), copy);
  EXPECT_NE(copy->getTechnique()->getPassByIndex(0)->getProgramState(),
            made->getTechnique()->getPassByIndex(0)->getProgramState());
  EXPECT_EQ(made->getTechniqueByName("none"), nullptr);
}

}  // namespace
}  // namespace ax::testing
