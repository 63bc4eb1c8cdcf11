#pragma once
#include "engine/core/Component.h"

class CubeGroove;

class Cube : public engine::Component {
 public:
  CubeGroove* GetLocationGroove() const { return m_locationGroove; }

 private:
  CubeGroove* m_locationGroove = nullptr;
};
