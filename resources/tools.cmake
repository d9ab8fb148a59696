# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of the translator, cipher and telegraph code windows.
qt_add_resources(vantrel_ui_forms "tools"
  PREFIX "/"
  BASE ${PROJECT_SOURCE_DIR}/resources
  FILES
    ${PROJECT_SOURCE_DIR}/resources/pictures/tools/morse-portrait.svg
    ${PROJECT_SOURCE_DIR}/resources/pictures/tools/telegraph-instrument.svg)
