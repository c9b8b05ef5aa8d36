#pragma once

#include <map>
#include <string>

namespace engine {

// The publisher's analytics SDK as the game sees it: fire-and-forget reports, nothing is read
// back. This build has no network transport; reports go to the installed sink (the app's event
// stream) and are dropped when there is none.
namespace Analytics {

// Extra key-value pairs a report may carry; the game passes none.
using EventProperties = std::map<std::string, std::string>;

// Receives the reports. Installed by the host; must outlive its installation.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void OnLevelStart(const std::string& level) = 0;
  virtual void OnLevelFinish(bool completed, float score, const std::string& level,
                             const EventProperties& properties) = 0;
  // Not part of the publisher's reports: where the game placed which level template, for the
  // development event stream.
  virtual void OnLevelPlaced(int level, int templateLevel) = 0;
};

// `level` is the level number as decimal text, e.g. "3".
void LevelStart(const std::string& level);
void LevelFinish(bool completed, float score, const std::string& level,
                 const EventProperties& properties = {});

// The game placed a level: `level` is the stored level number, `templateLevel` the number the
// placed template carries (they differ when no template has the stored number).
void LevelPlaced(int level, int templateLevel);

// Installs `sink` (null removes it) and returns the previous one.
Sink* SetSink(Sink* sink);

}  // namespace Analytics
}  // namespace engine
