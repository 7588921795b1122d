'use strict'
// The manifest as Companion reads it: valid by the validator that
// @companion-module/base ships, and pointing at the module's entrypoint.

const test = require('node:test')
const assert = require('node:assert/strict')
const fs = require('node:fs')
const path = require('node:path')
const { validateManifest } = require('@companion-module/base')
const { kManifest, kModuleFolder } = require('./support/companion_host')

const manifest = JSON.parse(fs.readFileSync(kManifest, 'utf8'))

test('the manifest passes the module base validator, strictly', () => {
	assert.doesNotThrow(() => validateManifest(manifest, false))
})

test('the manifest names the entrypoint and the version of package.json', () => {
	const entrypoint = path.resolve(path.dirname(kManifest), manifest.runtime.entrypoint)
	const pkg = JSON.parse(fs.readFileSync(path.join(kModuleFolder, 'package.json'), 'utf8'))
	assert.equal(entrypoint, path.join(kModuleFolder, pkg.main))
	assert.equal(manifest.version, pkg.version)
	assert.ok(fs.existsSync(path.join(path.dirname(kManifest), 'HELP.md')))
})
