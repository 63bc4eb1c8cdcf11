/*
 * Holds one level's number and picture name, set at construction and read through accessors.
 */
#pragma once
#include <string>
#include <utility>

class LevelBean {
 public:
  LevelBean(int level, std::string image) : level(level), image(std::move(image)) {}
  int Level() const { return level; }
  const std::string& Image() const { return image; }

 private:
  int level;
  std::string image;
};
