#pragma once
// The data folder and what the game keeps in it (the store, the log, the embedded backend's database with
// payout addresses and push tokens) are for their owner only: folders 0700, files 0600.
#include <filesystem>

namespace engine {

class PrivateFiles {
 public:
  // Creates `folder` and any missing parents; the folders made here are readable by their owner only. A
  // folder that already exists keeps its mode: it may be one the player chose, such as a home folder.
  // False, with one log line, when it cannot be made.
  static bool CreateFolder(const std::filesystem::path& folder);
  // Makes `file` readable and writable by its owner only, creating it empty when it is missing, so whatever
  // opens it next keeps that mode. SQLite gives a database's -wal and -shm files the mode of the database;
  // any that already exist are made private too. False, with one log line, when it cannot be done.
  static bool Prepare(const std::filesystem::path& file);
};

}  // namespace engine
