# Install rules, the desktop entry and packaging.
