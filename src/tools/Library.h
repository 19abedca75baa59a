#pragma once

// Namespace of the tools library.
namespace tools {
} // namespace tools
