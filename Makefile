# Shortcuts for the scripts, once make is installed (scripts/install-deps.sh installs it).
BUILD ?= build
ARGS ?=
export BUILD

.PHONY: all deps build run test clean

all: build

deps:
	bash scripts/install-deps.sh

build:
	bash scripts/build.sh

run:
	bash scripts/run.sh $(ARGS)

test:
	bash scripts/test.sh

clean:
	rm -rf $(BUILD)
