#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"

namespace game {

/// The triangle-stream vertices of one line of a text: six a character, the line's line feed
/// counted with it.
class LineMy {
  public:
    LineMy(int startVertexIndex, int length)
        : _startVertexIndex(startVertexIndex),
          _endVertexIndex(startVertexIndex + length * 6 - 1),
          _vertexCount(length * 6) {}
    int StartVertexIndex() const { return _startVertexIndex; }
    int EndVertexIndex() const { return _endVertexIndex; }
    int VertexCount() const { return _vertexCount; }

  private:
    int _startVertexIndex;
    int _endVertexIndex;
    int _vertexCount;
};

/// Widens the letter spacing of the text widget on its object: each character moves right by
/// the spacing times its place in its line. Works on the text's geometry whenever the widget
/// rebuilds it, so a steady text costs nothing.
class TextSpacing : public engine::BehaviourOf<TextSpacing>, public engine::MeshEffect {
  public:
    float _textSpacing = 1.0f;

    void ModifyMesh(engine::TextMeshBuffer& vh) override;
    /// The records of the lines of `text`, split at line feeds.
    static std::vector<LineMy> LinesOf(const std::string& text);
};

}  // namespace game
